#pragma once
// A message to a real editor with plain numbers, as the editor tests ask it things.
class QsciScintilla;

long Send(QsciScintilla* editor, unsigned msg, unsigned long w = 0, long l = 0);
