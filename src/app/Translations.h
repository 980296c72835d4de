#pragma once
// Qt's own texts in Russian: message box buttons, input boxes, file dialogs, the line
// edits' and the editor's context menus, the workspace windows' system menu.
#include <QTranslator>
#include <memory>
#include <vector>

// The texts Qt's Russian translations do not have: the editor component's context menu.
class OwnRussianTexts : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

// Installs Qt's Russian translation (from Qt's translations folder) and our own texts
// into the application; they stay until the object is destroyed. A missing translation
// file leaves those texts in English and start-up goes on.
class RussianTranslations {
public:
    RussianTranslations();
    ~RussianTranslations();
    RussianTranslations(const RussianTranslations&) = delete;
    RussianTranslations& operator=(const RussianTranslations&) = delete;

    // False when Qt's Russian translation could not be loaded.
    bool QtTextsLoaded() const { return Loaded; }

private:
    std::vector<std::unique_ptr<QTranslator>> Installed;
    bool Loaded = false;
};

// Under the C locale, which chooses no language, the program's formats and the names of
// file types are Russian, like its texts; a locale the user chose is left as it is (the
// file dialogs' sizes and times follow the system's locale either way). True when the
// default locale was set.
bool UseRussianWhereNoLocaleIsChosen();
