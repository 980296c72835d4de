/*
 * Makes, shows and closes the main window for widget tests and can enter a project into its
 * registry. SetUp moves the process into the temporary folder but makes no window; TearDown closes
 * the window before moving back. Create has to come before Show, AddProject or Editor, which use
 * form without a check.
 */
#include "support/MainWindowFixture.h"

#include "app/MainWindow.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "project/Registry.h"
#include "support/ModelText.h"
#include "support/WidgetHost.h"
#include "text/CodePage.h"

// Both are defined here because deleting through the unique_ptr needs the complete TForm1, which
// the header only declares.
MainWindowFixture::MainWindowFixture() = default;
MainWindowFixture::~MainWindowFixture() = default;

void MainWindowFixture::SetUp()
{
    ASSERT_TRUE(folder.isValid());
    QDir::setCurrent(folder.path());
}

void MainWindowFixture::TearDown()
{
    Close();
    QDir::setCurrent(startFolder);
}

std::unique_ptr<TForm1> MainWindowFixture::MakeForm()
{
    return std::make_unique<TForm1>(&ask, StatePath());
}

void MainWindowFixture::Create()
{
    form = MakeForm();
}

void MainWindowFixture::Show()
{
    form->show();
    Settle();
}

void MainWindowFixture::Start()
{
    // Without this, the assignment in Create would build the new window while the old one still
    // existed.
    Close();
    Create();
    Show();
}

void MainWindowFixture::Close()
{
    form.reset();
    Settle();
}

project& MainWindowFixture::AddProject(const char* title, const QString& dir, const LineList& mainLines,
                                       const std::string& mainName)
{
    QDir().mkpath(dir);
    Registry& reg = form->Reg();
    project& p = EnterProject(reg, W1251(title), QStringToWin1251(dir) + "/");
    reg.AddNode(p.MainNode, mainName, imgFile);
    reg.AddText(mainLines, mainName, p.Number);
    return p;
}

TForm2* MainWindowFixture::Editor(const std::string& name, int number) const
{
    return FindEditor(*form, name, number ? number : form->Reg().CurrentProject, false);
}
