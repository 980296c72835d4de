#pragma once
// At a start after a run that died: its unsaved texts offered back ("Восстановить
// несохранённые изменения"), each chosen one put into its editor, marked unsaved, with
// nothing written into the project until the user saves. A text whose project is gone
// is saved elsewhere, where the user says.
#include <QString>
#include <vector>

class MainFrame;
struct FoundEntry;

// The line of the list for one entry: project, file, time, size.
QString RecoveryItemText(const FoundEntry& entry);

// Offers the entries that runs which died left in the journal (not ownSession's).
// Returns how many texts came back (into editors or saved elsewhere).
int OfferRecovery(MainFrame& host, const QString& ownSession);

// Puts one entry's text back: into its editor when its project is open or can be opened
// and lists the file; otherwise saved where the user chooses. False when that choice
// was cancelled.
bool RestoreEntry(MainFrame& host, const FoundEntry& entry);

extern const char* const RecoveryCaption;
