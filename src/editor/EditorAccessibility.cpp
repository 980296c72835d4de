#include "editor/EditorAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QWidget>

namespace {
constexpr char kMark[] = "zidePlainWhileInactive";

bool Marked(QObject* object)
{
    return object && object->isWidgetType() && object->property(kMark).toBool();
}

// Consulted before the component's factory: a class is offered to every factory from the
// most derived up, and the component's answers only for its base class.
QAccessibleInterface* PlainWhileInactive(const QString&, QObject* object)
{
    if (QAccessible::isActive() || !Marked(object))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
}

// When a screen reader comes, the plain interfaces made so far are dropped, so that the
// next look at an editor gets the component's.
class Activation : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (!active)
            return;
        for (QWidget* widget : QApplication::allWidgets()) {
            if (!Marked(widget))
                continue;
            if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget))
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
        }
    }
};
} // namespace

void AnswerAssistiveTechnologyOnlyWhenActive(QWidget* editor)
{
    static const bool installed = [] {
        QAccessible::installFactory(PlainWhileInactive);
        static Activation observer;
        QAccessible::installActivationObserver(&observer);
        return true;
    }();
    (void)installed;
    editor->setProperty(kMark, true);
}
