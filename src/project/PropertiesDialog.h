#pragma once
// The project properties dialog: title and author of the current project, its creation
// date shown only. Modeless, created once and reused; it keeps itself in front while shown.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class MainFrame;

class TForm3 : public QDialog {
    Q_OBJECT
public:
    // parent: the main window it is centred on and stays in front of.
    TForm3(MainFrame& host, QWidget* parent);

    QLabel* Label1 = nullptr;      // "Название"
    QLineEdit* Edit1 = nullptr;    // title
    QLabel* Label2 = nullptr;      // "Автор"
    QLineEdit* Edit2 = nullptr;    // author
    QLabel* Label3 = nullptr;      // "Дата создания"
    QLineEdit* Edit3 = nullptr;    // creation date, display only
    QPushButton* Button1 = nullptr; // "Ок"
    QPushButton* Button2 = nullptr; // "Отмена"

    // Shows the dialog centred on its parent, filled from the current project; nothing
    // when no project is open.
    void ShowFor();

    // "Ок": the project current now takes the title and author, is marked modified and its
    // node shows the new title (re-sorted); then the dialog hides. A text that
    // Windows-1251 cannot hold changes nothing, keeps the dialog open and raises
    // std::runtime_error saying so. With no project open it only hides.
    void Button1Click();
    // "Отмена": hides the dialog.
    void Button2Click();

protected:
    // Enter and Escape press no button and do not close the dialog.
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CentreOnParent();
    MainFrame& Host;
};
