// Small builders for the fixed layouts of the three windows.
#pragma once

#include <QRect>
#include <QString>
#include <functional>
#include <initializer_list>

class QAbstractButton;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace ui {

class FactorEdit;

// A label at (left, top) that sizes itself to its text.
QLabel* NewLabel(QWidget* parent, const QString& text, int left, int top);
// Sets a label's text and its size to fit.
void SetCaption(QLabel* label, const QString& text);
QPushButton* NewButton(QWidget* parent, const QString& text, QRect geometry);
QRadioButton* NewRadioButton(QWidget* parent, const QString& text, QRect geometry, bool checked);
FactorEdit* NewFactorEdit(QWidget* parent, QRect geometry, bool enabled);

void SetEnabled(std::initializer_list<QWidget*> widgets, bool enabled);

// Runs `handler` as an event handler when the button is clicked.
void OnClick(QAbstractButton* button, const std::function<void()>& handler);
// Runs `handler` as an event handler whenever the radio button becomes checked, by a click, by
// the keyboard or by the program.
void OnChecked(QRadioButton* button, const std::function<void()>& handler);

}  // namespace ui
