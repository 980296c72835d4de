/*
 * Passes an editor's signals on to the features attached to it. The first feature made for an
 * editor creates the list as the editor's direct child, and later ones find it there. List and
 * features point at each other, so whichever is destroyed first unhooks itself from the other.
 */
#include "editor/EditorFeature.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

// The base class is initialised before the members, so parent() already gives the list that Of
// found or made.
EditorFeature::EditorFeature(QsciScintilla* editor)
    : QObject(EditorFeatures::Of(editor)), Editor(editor), Host(static_cast<EditorFeatures*>(parent()))
{
    Host->Add(this);
}

EditorFeature::~EditorFeature()
{
    if (Host)
        Host->Remove(this);
}

void EditorFeature::SetEnabled(bool on)
{
    if (on == Enabled)
        return;
    // Set before Switched runs, so an override that asks IsEnabled() gets the new value.
    Enabled = on;
    Switched(on);
}

// By index: a feature deleted while a notice goes round leaves no dangling iterator.
template <class Notice>
void EditorFeatures::Each(Notice notice)
{
    // The size is read again at each step: a feature attached during a notice still gets that
    // notice.
    for (size_t i = 0; i < Features.size(); ++i)
        if (Features[i]->Enabled)
            notice(Features[i]);
}

EditorFeatures* EditorFeatures::Of(QsciScintilla* editor)
{
    if (auto* features = editor->findChild<EditorFeatures*>(QString(), Qt::FindDirectChildrenOnly))
        return features;
    return new EditorFeatures(editor);
}

EditorFeatures::EditorFeatures(QsciScintilla* editor) : QObject(editor)
{
    connect(editor, &QsciScintillaBase::SCN_UPDATEUI, this,
            [this](int updated) { Each([updated](EditorFeature* f) { f->Updated(updated); }); });
    connect(editor, &QsciScintilla::cursorPositionChanged, this,
            [this](int, int) { Each([](EditorFeature* f) { f->CaretMoved(); }); });
    connect(editor, &QsciScintilla::linesChanged, this,
            [this] { Each([](EditorFeature* f) { f->LinesChanged(); }); });
    connect(editor, &QsciScintillaBase::SCN_CHARADDED, this,
            [this](int character) { Each([character](EditorFeature* f) { f->CharAdded(character); }); });
    connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int, int, int, int, int, int, int) {
                Each([position, type](EditorFeature* f) { f->Modified(position, type); });
            });
    connect(editor, &QsciScintillaBase::SCN_PAINTED, this,
            [this] { Each([](EditorFeature* f) { f->Painted(); }); });
}

EditorFeatures::~EditorFeatures()
{
    // QObject deletes the child features only after this body, when Features is already gone; with
    // Host null their destructors skip Remove.
    for (EditorFeature* feature : Features)
        feature->Host = nullptr;
    Features.clear();
}

void EditorFeatures::Add(EditorFeature* feature)
{
    Features.push_back(feature);
}

void EditorFeatures::Remove(EditorFeature* feature)
{
    Features.erase(std::remove(Features.begin(), Features.end(), feature), Features.end());
}
