#pragma once
// Which line a jump to a room or function goes to. No line numbers are kept: the landmark
// is found again by scanning, and the text scanned is the one the user sees, so a jump
// after edits or an undo since the last Enter lands on the landmark itself.
#include "text/TextLines.h"

#include <string>

class MainFrame;
class TForm2;

// The open editor of file name of project number, not brought to the front; null when
// the file is not open.
TForm2* OpenEditor(MainFrame& host, const std::string& name, int number);

// The first line of the text shown that holds the landmark (image imgRoom or imgFunction,
// caption as the outline wrote it): open's text as it is now when the file is open in
// that editor, otherwise stored, the text that opening the file fills its editor with;
// -1 when that text does not hold it. stored is open's own stored text.
int LandmarkLineNow(TForm2* open, const TextLines& stored, int image, const std::string& caption);
