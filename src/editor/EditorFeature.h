#pragma once
// A small feature attached to a script editor (caret line colours, gutter numbers, wrap
// at the edge, trimming, ...): a switch, and the editor's notices as virtual slots. The
// notices come through one connection per editor and notice, whatever the number of
// features, and reach the features that are on in the order they were attached. A
// feature lives as long as its editor (or until deleted); one that is off hears nothing.
#include <QObject>

#include <vector>

class QsciScintilla;
class EditorFeatures;

class EditorFeature : public QObject {
    Q_OBJECT
public:
    ~EditorFeature() override;

    // A feature starts on. Turning it off stops its notices and leaves the editor as the
    // feature's Switched says; turning it on again brings it up to date.
    void SetEnabled(bool on);
    bool IsEnabled() const { return Enabled; }

protected:
    explicit EditorFeature(QsciScintilla* editor);

    QsciScintilla* const Editor;

    // The editor's notices. Updated: the component's UI update (its SC_UPDATE_* flags),
    // after any change before it is done.
    virtual void Updated(int updated) { (void)updated; }
    virtual void CaretMoved() {}
    virtual void LinesChanged() {}
    virtual void CharAdded(int character) { (void)character; }
    // The notice a change sends as it begins (the only one an editor with ChangeNotices
    // gets): its position and SC_MOD_* / SC_PERFORMED_* flags.
    virtual void Modified(int position, int type) { (void)position; (void)type; }
    virtual void Painted() {}
    // Told when SetEnabled changes the switch.
    virtual void Switched(bool on) { (void)on; }

private:
    friend class EditorFeatures;
    EditorFeatures* Host;
    bool Enabled = true;
};

// The features attached to one editor, and the one connection to each of the editor's
// notices through which they hear of it. The features are its children, so that they go
// before it does and never hear of a list that is gone.
class EditorFeatures : public QObject {
    Q_OBJECT
public:
    ~EditorFeatures() override;

private:
    friend class EditorFeature;
    // The editor's list, made (and connected) on first use.
    static EditorFeatures* Of(QsciScintilla* editor);
    explicit EditorFeatures(QsciScintilla* editor);
    void Add(EditorFeature* feature);
    void Remove(EditorFeature* feature);

    template <class Notice>
    void Each(Notice notice);

    std::vector<EditorFeature*> Features;
};
