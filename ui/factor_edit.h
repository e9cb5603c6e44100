// The input of a scale factor: a line edit that lets through what the floating-point masked edit
// lets through, keeps its text as typed and empties a lone "-" when it loses the focus.
#pragma once

#include <QLineEdit>
#include <QValidator>

class QAction;
class QMenu;

namespace ui {

// One edit of a field's text: the characters from `start` to `end` of `before` replaced by
// `inserted` (an empty insertion is a deletion).
struct FactorEditStep {
    QString before;
    qsizetype start = 0;
    qsizetype end = 0;
    QString inserted;
};

// What the field admits, with `separator` the decimal separator of the user's locale:
// - deleting, always;
// - inserting only digits, minus signs and separators;
// - of an insertion, the first character is checked where it lands, as a typed one is: a minus
//   sign only at the start of a text that keeps none; a separator only in a text that keeps
//   none, and not in front of a minus sign; a digit not in front of a minus sign (a selection
//   that takes the minus sign away lets it through). The rest of a pasted text is checked only
//   for its characters, so a paste can leave a text that is not a number ("1.2.3", "--1").
bool FactorFieldAdmits(const FactorEditStep& step, QChar separator);

// Reconstructs the edit that turned `before` into `after`, given the selection (or the cursor,
// as an empty selection) at the moment the edit began.
FactorEditStep FactorEditBetween(const QString& before, qsizetype sel_start, qsizetype sel_end,
                                 const QString& after);

// The Paste entry of a line edit's standard context menu.
QAction* PasteAction(QMenu* menu);

class FactorEdit;

class FactorValidator : public QValidator {
  public:
    explicit FactorValidator(FactorEdit* edit);
    State validate(QString& input, int& pos) const override;

  private:
    FactorEdit* edit_;
};

class FactorEdit : public QLineEdit {
  public:
    explicit FactorEdit(QWidget* parent = nullptr);

    // True while an event of the user's is being handled; what the program sets is not checked.
    bool UserEditing() const { return user_event_depth_ > 0; }
    // The text and selection as they were when the user's current event began.
    const QString& TextBefore() const { return before_; }
    qsizetype SelectionStartBefore() const { return sel_start_; }
    qsizetype SelectionEndBefore() const { return sel_end_; }

  protected:
    bool event(QEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

  private:
    // Runs an edit of the user's with the state before it remembered for the validator.
    template <typename F>
    auto UserEdit(F&& edit);

    QString before_;
    qsizetype sel_start_ = 0;
    qsizetype sel_end_ = 0;
    int user_event_depth_ = 0;
};

}  // namespace ui
