/*
 * Restricts what the user can enter in a factor field, judging each edit rather than the resulting
 * text alone. UserEdit remembers the text and selection, then runs the edit; the validator, called
 * by Qt with the new text, works out what was inserted and where, and admits or refuses it. Text
 * set outside a user edit passes unchecked.
 */
#include "ui/factor_edit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QMenu>

#include "platform/text_to_float.h"

namespace ui {

namespace {

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

}  // namespace

QAction* PasteAction(QMenu* menu) {
    // Qt names the action in newer versions; before, its text (as translated) tells it.
    if (auto* named = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) return named;
    const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction* action : menu->actions()) {
        // The text may carry a shortcut after a tab, as in "&Paste\tCtrl+V".
        if (action->text() == paste || action->text().startsWith(paste + u'\t')) return action;
    }
    return nullptr;
}

// Deletions pass. For other edits the first inserted character picks the rule. In "-1.5" a digit
// at position 0 is refused, since the minus would end up behind it; at position 1 it is admitted.
bool FactorFieldAdmits(const FactorEditStep& step, QChar separator) {
    if (step.inserted.isEmpty()) return true;
    for (QChar c : step.inserted) {
        if (!IsDigit(c) && c != u'-' && c != separator) return false;
    }
    // Selected text is taken out first, so what is being replaced does not count: a minus typed
    // over a fully selected "-1.5" is admitted.
    QString kept = step.before;
    kept.remove(step.start, step.end - step.start);
    const qsizetype at = step.start;
    const bool minus_behind = kept.indexOf(u'-', at) >= 0;  // a minus sign right of the landing
    const QChar first = step.inserted.front();
    if (first == u'-') return at == 0 && !kept.contains(u'-');
    if (first == separator) return !kept.contains(separator) && !minus_behind;
    return !minus_behind;
}

// With "2" selected in "1.25" (2 to 3) and "1.75" as the result, one character is kept behind the
// selection, both ends match, and "7" is the insertion.
FactorEditStep FactorEditBetween(const QString& before, qsizetype sel_start, qsizetype sel_end,
                                 const QString& after) {
    FactorEditStep step{before, sel_start, sel_end, {}};
    const qsizetype kept_tail = before.size() - sel_end;
    const bool fits = sel_start >= 0 && sel_start <= sel_end && sel_end <= before.size() &&
                      after.size() >= sel_start + kept_tail &&
                      QStringView(after).left(sel_start) == QStringView(before).left(sel_start) &&
                      QStringView(after).right(kept_tail) == QStringView(before).right(kept_tail);
    if (fits) {
        step.inserted = after.mid(sel_start, after.size() - sel_start - kept_tail);
        return step;
    }
    // Not an edit of the remembered selection (a drop, say): take the differing middle.
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
    // The tail must not overlap the head: from "11" to "1" the head is 1 and the tail stays 0,
    // which gives a deletion from 1 to 2 with nothing inserted.
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    step.start = head;
    step.end = before.size() - tail;
    step.inserted = after.mid(head, after.size() - head - tail);
    return step;
}

FactorValidator::FactorValidator(FactorEdit* edit) : QValidator(edit), edit_(edit) {}

QValidator::State FactorValidator::validate(QString& input, int&) const {
    if (!edit_->UserEditing()) return Acceptable;
    const FactorEditStep step = FactorEditBetween(
        edit_->TextBefore(), edit_->SelectionStartBefore(), edit_->SelectionEndBefore(), input);
    const QChar separator = QChar::fromLatin1(platform::DecimalSeparator());
    // Invalid makes the line edit drop the change and keep its former text.
    return FactorFieldAdmits(step, separator) ? Acceptable : Invalid;
}

FactorEdit::FactorEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new FactorValidator(this));
}

template <typename F>
auto FactorEdit::UserEdit(F&& edit) {
    // Taken before the edit runs, as the validator is given only the resulting text. Without a
    // selection both ends are the caret.
    before_ = text();
    if (hasSelectedText()) {
        sel_start_ = selectionStart();
        sel_end_ = selectionEnd();
    } else {
        sel_start_ = sel_end_ = cursorPosition();
    }
    ++user_event_depth_;
    // Lowers the depth when the edit returns or throws; a counter lets user edits nest.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{user_event_depth_};
    return edit();
}

bool FactorEdit::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::Drop:
            return UserEdit([&] { return QLineEdit::event(e); });
        default:
            return QLineEdit::event(e);
    }
}

void FactorEdit::contextMenuEvent(QContextMenuEvent* e) {
    // The menu's Paste runs after this event has returned: check it as the user's edit too.
    QMenu* menu = createStandardContextMenu();
    if (QAction* paste = PasteAction(menu)) {
        // The menu's own link to this field is cut, or one click would paste twice, once outside
        // UserEdit.
        disconnect(paste, &QAction::triggered, this, nullptr);
        connect(paste, &QAction::triggered, this, [this] { UserEdit([this] { this->paste(); }); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // popup returns at once, so the menu deletes itself on closing.
    menu->popup(e->globalPos());
}

void FactorEdit::focusOutEvent(QFocusEvent* e) {
    // Opening a context menu takes the focus only for a moment.
    if (e->reason() != Qt::PopupFocusReason && text() == QStringLiteral("-")) clear();
    QLineEdit::focusOutEvent(e);
}

}  // namespace ui
