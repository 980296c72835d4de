#pragma once
// The lines of last.xml, each made from its fixed template, and the reading of the
// file's booleans and numbers. Toolkit-free: all texts are Windows-1251 bytes.
#include <array>
#include <string>
#include <vector>

// Every double quote as the three characters %20 (encode), or every %20 as a double
// quote (decode), exactly and for all occurrences, left to right.
std::string SwapQuotes(const std::string& text, bool encode);

// A window caption as the file holds it: every double quote becomes %20 and every %20 a
// double quote, both at once, left to right. A name holding no %20 is coded exactly as
// SwapQuotes codes it, and one holding %20 still comes back as it was (a raw double
// quote, which SwapQuotes never writes, stands for it). Its own inverse.
std::string SwapCaptionQuotes(const std::string& text);

// One tree node of a project: its text and whether it is expanded.
struct StateItem {
    std::string Name;
    bool Expanded = false;
};

// One open project: root node, "Главный", "Модули", "Контент", in that order.
struct StateProject {
    int Number = 0;
    std::string Dir;
    std::string Node; // the project's ActiveFile
    std::string FileName;
    std::array<StateItem, 4> Items;
};

// One workspace window. Place and size relative to the workspace; the caret 1-based.
struct StateWindow {
    std::string Class; // "TForm2" editor, "TForm4" structure window
    int State = 0;     // 0 normal, 1 minimized, 2 maximized
    std::string Caption;
    int Tag = 0;
    int EditorX = 0;
    int EditorY = 0;
    int Width = 0;
    int Height = 0;
    int Top = 0;
    int Left = 0;
    bool Active = false;
};

// The main window, with the active workspace window when there is one.
struct StateMainWindow {
    std::string Interpreter;
    bool HasActive = false;
    std::string ActiveCaption;
    int ActiveTag = 0;
    std::string ActiveClass;
    int ActiveState = 0;
    int LeftSide = 0;
    int Width = 0;
    int Height = 0;
    int Top = 0;
    int Left = 0;
    int State = 0;
};

struct StateRecord {
    std::vector<StateProject> Projects;
    std::vector<StateWindow> Windows;
    StateMainWindow Main;
};

// The file's lines, without line ends: "<state>", the projects with their four items,
// the windows, one mainwindow line, "</state>". Texts are entity-escaped; interpriter is
// quote-coded first, caption and awc caption-coded. Booleans are "-1" and "0".
std::vector<std::string> StateFileLines(const StateRecord& state);

// A number as the file holds it: optional leading blanks, an optional sign, decimal
// digits, within a 32-bit integer. False for anything else, the empty text included.
bool TryStateNumber(const std::string& text, int& value);

// A boolean as the file holds it: any number (non-zero is true, fractions such as
// "0.5" too), or the words True and False in any letter case, blanks around allowed.
bool TryStateBoolean(const std::string& text, bool& value);
