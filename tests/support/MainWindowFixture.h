#pragma once
// The main window and what surrounds it, for the widget tests that drive the whole frame:
// a temporary folder that is the current folder while the test runs (no word lists there,
// so the lists start empty), the scripted questions, and the real TForm1 with its session
// file in that folder. The window is closed after the test without its questions.
#include "support/ScriptedDialogs.h"
#include "support/TestUtil.h"
#include "text/TextLines.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>

class TForm1;
class TForm2;
struct project;

class MainWindowFixture : public ::testing::Test {
protected:
    MainWindowFixture();
    ~MainWindowFixture() override;

    QTemporaryDir folder;
    const QString startFolder = QDir::currentPath(); // given back after the test
    ScriptedDialogs ask;
    std::unique_ptr<TForm1> form;

    void SetUp() override;
    void TearDown() override;

    // The window as the program makes it; a test of a TForm1 subclass makes its own.
    virtual std::unique_ptr<TForm1> MakeForm();
    // Makes the main window, not shown yet.
    void Create();
    // Shows it; its first activation restores the session file.
    void Show();
    // Closes a running window, then makes and shows a new one: the program as it starts.
    void Start();
    // Closes the window, if any, without its questions.
    void Close();

    QString Path(const QString& relative) const { return folder.filePath(relative); }
    QString StatePath() const { return Path(QStringLiteral("last.xml")); }

    // A project entered into the registry (not read from a file): title in UTF-8, its
    // folder dir (made), its main file's text entry and node, made current.
    project& AddProject(const char* title, const QString& dir, const LineList& mainLines = {":start", "print(1)"},
                        const std::string& mainName = "main.pua");
    // The editor window of a text of the project numbered number (the current one for 0);
    // null when it has none.
    TForm2* Editor(const std::string& name, int number = 0) const;
};
