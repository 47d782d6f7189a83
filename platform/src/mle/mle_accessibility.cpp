/*
 * Switches the accessible object of the attached editors with the state of accessibility. The
 * first attachment installs a factory and an activation observer; both work from one shared list
 * of editors, which the factory consults and the observer walks. The list holds bare pointers, so
 * an editor must be detached before it is destroyed.
 */
#include "mle/mle_accessibility.h"

#include <Qsci/qsciscintillabase.h>

#include <QAccessible>
#include <QAccessibleWidget>

#include <algorithm>
#include <vector>

namespace pm {

namespace {

std::vector<QsciScintillaBase*>& Editors()
{
    static std::vector<QsciScintillaBase*> editors;
    return editors;
}

bool IsAttached(QObject* object)
{
    const auto& editors = Editors();
    return std::find(editors.begin(), editors.end(), object) != editors.end();
}

// Qt asks the factories for the most derived class first, so this answers
// before QScintilla's factory, which only knows QsciScintillaBase.
QAccessibleInterface* PlainInterfaceFactory(const QString& className, QObject* object)
{
    // Null hands the question on to the next factory, as it must for objects that were never
    // attached.
    if (QAccessible::isActive() || !object || !IsAttached(object))
        return nullptr;
    if (className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
}

long ModificationMask()
{
    long mask = QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE;
    if (QAccessible::isActive())
        mask |= QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT;
    return mask;
}

void DropCachedInterface(QsciScintillaBase& editor)
{
    if (QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(&editor))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(interface));
}

class ActivationObserver : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool) override
    {
        for (QsciScintillaBase* editor : Editors()) {
            // The cached interface was chosen for the former state. Unless it goes, Qt keeps
            // returning it and never asks the factories again.
            DropCachedInterface(*editor);
            editor->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, ModificationMask());
        }
    }
};

void InstallOnce()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(PlainInterfaceFactory);
    // Qt keeps only the pointer, so the observer has to outlive this call.
    static ActivationObserver observer;
    QAccessible::installActivationObserver(&observer);
}

}  // namespace

void AttachMleAccessibility(QsciScintillaBase& editor)
{
    InstallOnce();
    Editors().push_back(&editor);
    editor.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, ModificationMask());
}

void DetachMleAccessibility(QsciScintillaBase& editor)
{
    auto& editors = Editors();
    // Does nothing for an editor that is not in the list.
    editors.erase(std::remove(editors.begin(), editors.end(), &editor), editors.end());
}

}  // namespace pm
