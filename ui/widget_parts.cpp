/*
 * Creates child widgets at fixed positions and routes their signals through RunHandler. The parent
 * passed in owns each widget, so callers need not delete it.
 */
#include "ui/widget_parts.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "ui/application.h"
#include "ui/factor_edit.h"

namespace ui {

QLabel* NewLabel(QWidget* parent, const QString& text, int left, int top) {
    auto* label = new QLabel(parent);
    label->move(left, top);
    SetCaption(label, text);
    return label;
}

void SetCaption(QLabel* label, const QString& text) {
    label->setText(text);
    // setText keeps the old size, so a longer caption would be cut off without this.
    label->adjustSize();
}

QPushButton* NewButton(QWidget* parent, const QString& text, QRect geometry) {
    auto* button = new QPushButton(text, parent);
    button->setGeometry(geometry);
    return button;
}

QRadioButton* NewRadioButton(QWidget* parent, const QString& text, QRect geometry, bool checked) {
    auto* button = new QRadioButton(text, parent);
    button->setGeometry(geometry);
    // Precedes any OnChecked connection, so the initial state runs no handler.
    button->setChecked(checked);
    return button;
}

FactorEdit* NewFactorEdit(QWidget* parent, QRect geometry, bool enabled) {
    auto* edit = new FactorEdit(parent);
    edit->setGeometry(geometry);
    edit->setText(QStringLiteral("1"));
    edit->setEnabled(enabled);
    return edit;
}

void SetEnabled(std::initializer_list<QWidget*> widgets, bool enabled) {
    for (QWidget* w : widgets) w->setEnabled(enabled);
}

void OnClick(QAbstractButton* button, const std::function<void()>& handler) {
    // With the button as context, the connection and its handler copy end with it.
    QObject::connect(button, &QAbstractButton::clicked, button, [handler] { RunHandler(handler); });
}

void OnChecked(QRadioButton* button, const std::function<void()>& handler) {
    QObject::connect(button, &QRadioButton::toggled, button, [handler](bool checked) {
        // toggled also fires on unchecking: moving the choice from A to B runs only B's handler.
        if (checked) RunHandler(handler);
    });
}

}  // namespace ui
