#pragma once
// The real questions to the user: Qt's message boxes, input box and file dialogs.
#include "host/Dialogs.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : Parent(parent) {}
    // The window the dialogs are centred on.
    void SetParent(QWidget* parent) { Parent = parent; }

    Answer AskYesNoCancel(const QString& text) override;
    void Information(const QString& text) override;
    void Warning(const QString& text) override;
    bool InputBox(const QString& caption, const QString& prompt, QString& value) override;
    // Filters may be given as "Name|*.ext|Name|*.ext" pairs or in Qt's "Name (*.ext);;..." form.
    // An empty folder starts where the last choice with the same filter ended, and the
    // filter chosen last time is chosen again.
    QString OpenFile(const QString& caption, const QString& folder, const QString& filter) override;
    QStringList OpenFiles(const QString& caption, const QString& folder, const QString& filter) override;
    QString SaveFile(const QString& caption, const QString& folder, const QString& filter,
                     const QString& defaultSuffix) override;
    QString BrowseFolder(const QString& caption, const QString& folder) override;
    QList<int> ChooseItems(const QString& caption, const QString& prompt, const QStringList& items,
                           bool several) override;
    void Beep() override;

    // "Name|*.a;*.b|Other|*.*" as "Name (*.a *.b);;Other (*.*)"; a Qt filter stays as it is.
    static QString QtFilter(const QString& filter);

private:
    struct Memory {
        QString Folder;
        QString SelectedFilter;
    };
    QStringList RunOpen(const QString& caption, const QString& folder, const QString& filter, bool many);

    QPointer<QWidget> Parent;
    QHash<QString, Memory> Remembered; // by filter, like one dialog component per filter
};
