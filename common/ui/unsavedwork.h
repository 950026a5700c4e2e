#pragma once
// UnsavedWork: the one guard against losing typed work.  Every window that
// edits something derives from it (beside QWidget or QDialog) and tells:
//
//   isEditing()  - from its edit state: a new record or a change under way
//                  (增加, 修改, a sheet being typed, a card in add or modify
//                  mode, a settings dialog while it is open);
//   workValues() - the values its typed work lives in, usually
//                  FieldValues() of its fields and grids;
//   saveWork()   - its own save path with every check; false when refused;
//
// and calls markClean() where what it shows is stored or untouched: when
// editing starts (after the fields are filled) and after a save that keeps
// it editing.  The window holds unsaved work while it is editing and its
// values differ from the clean ones; typing something and taking it back is
// no change.
//
// Before the work would go, the question "数据已修改，是否保存？" (保存 /
// 不保存 / 取消) is asked: when the window closes (close button, 退出,
// Ctrl+F4 of its frame, Esc of a dialog - the guard watches these by
// itself), when 增加 or 查询 would replace it (the window calls
// resolveUnsaved() first), and for every window in turn when the main
// window closes or the operator changes (ResolveAllUnsavedWork).  保存 saves
// through saveWork() and goes on only when it was stored; 不保存 gives the
// work up; 取消 keeps the window and everything typed.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <initializer_list>

class QObject;
class QWidget;

namespace qf {

class UnsavedWork {
public:
    explicit UnsavedWork(QWidget* window);
    virtual ~UnsavedWork();
    UnsavedWork(const UnsavedWork&) = delete;
    UnsavedWork& operator=(const UnsavedWork&) = delete;

    QWidget* workWindow() const { return m_window; }
    // The name the questions and the forced-logout list give it.
    QString workTitle() const;
    bool isModified() const;
    // Asks when the window holds unsaved work; true when it may go on
    // (nothing to keep, saved, or given up), false on 取消 or a refused save.
    // `text` names the window when several are asked in turn.
    bool resolveUnsaved(const QString& text = {});
    // The work is given up without a question (the program is ending, or the
    // operator answered 不保存 for the whole action).
    void discardWork() { markClean(); }

    // Every editing window alive, oldest first.
    static QList<UnsavedWork*> all();

protected:
    virtual bool isEditing() const = 0;
    virtual QVariantList workValues() const = 0;
    virtual bool saveWork() = 0;
    void markClean();

private:
    QWidget* m_window;
    QObject* m_guard;
    QVariantList m_clean;
};

// The values of fields, grids and models, for workValues(): a line edit's
// text, a combo box's and a date edit's text, a check box's state, a memo's
// text, every cell of a model or of a view's model (and an open cell
// editor); a container gives those of the fields inside it.
QVariantList FieldValues(const QList<const QObject*>& parts);

// For the main window closing or the operator changing: asks for each
// window holding unsaved work in turn, its title in the question, the window
// brought forward.  False when one answer was 取消 or a save was refused
// (what was saved stays saved; nothing else changes).  Otherwise the windows
// answered 不保存 give their work up, and are closed with `closeDiscarded`.
bool ResolveAllUnsavedWork(bool closeDiscarded);
// The titles of the windows holding unsaved work (a forced logout names
// what it discards).
QStringList UnsavedWorkTitles();

}  // namespace qf
