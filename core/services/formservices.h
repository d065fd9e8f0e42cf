#pragma once

#include "platform/db/connection.h"

#include <QEventLoop>
#include <QString>
#include <QVariantList>
#include <exception>
#include <functional>

class QWidget;

namespace ui {
class FlexGrid;
}

namespace services {

// Places a screen in the middle of the main window's inner area (the area below the bars).
// A screen in a child window moves that child window within the main window's work area; a
// screen of its own is centred over the main window. Only the position changes: a screen
// larger than the area gets a negative left or top edge.
void CenterForm(QWidget* screen, QWidget* mainWindow);

// True when the control's own flags let it take the focus: a tab stop, enabled, not hidden,
// and not inside a hidden container other than a tab page that is not in front.
bool CanTakeFocus(const QWidget* control);

// The controls of a screen in its tab order (the order Tab visits them), the parts of a
// compound control (a combo's line edit, a date box's editor) left out.
QList<QWidget*> tabOrder(QWidget* screen);

// Moves the focus from the active control to the next control in the screen's tab order that
// can take the focus; a control on a tab page not in front brings its page forward. At the
// last such control the focus stays. A text box receiving the focus has its whole text
// selected. An active control that cannot take the focus leaves the focus alone. A non-zero
// backward moves to the previous control instead.
void MoveFocus(QWidget* screen, QWidget* active, int backward = 0);
// Tab and Shift+Tab: the same move through the same order, going round past either end, so
// the boxes of the pages not in front are reached too. False when no control took the focus.
bool TabFocus(QWidget* screen, QWidget* active, bool backward);

// Gives a screen the program's keyboard conventions: Enter moves the focus to the next control
// (MoveFocus) before the control's own Enter handling runs (a push button is clicked instead;
// a several-line box never gets a line break from Enter, with or without Shift), and text
// boxes, one-line or several-line, select their whole text when they get the focus. Every
// core::ChildScreen has them; installing them twice changes nothing.
void installFormKeys(QWidget* screen);

// Lays out a grid's columns from (caption, width in twips, alignment code) triples; one or two
// values after the last full triple are ignored. Only the header row remains.
void SetGridHeader(ui::FlexGrid& grid, const QVariantList& columns);

// The delete guard: looks up the tables that refer to tableName's primaryKey in
// TableRelationships and counts their rows holding key. When any does, shows their messages
// (each on its own line, after an empty first line) in one critical box, puts the text into
// prompt when given, and returns true. Every table and column name read from
// TableRelationships is checked against the schema first; a name the database does not have
// throws db::Error, so the caller's delete stops.
bool IsRecordReferenced(const db::Connection& connection, const QString& tableName,
                        const QString& primaryKey, int key, QString* prompt = nullptr);

// An unexpected error in a critical box titled "Error occured".
void ShowError(const QString& description);
void ShowError(const std::exception& error);

// An error that no handler expected: written to the log, then shown with ShowError.
void reportUnexpectedError(const std::exception& error);

// Runs a handler of a screen (a button, a key, a text change, a timer): an unexpected error
// is reported (reportUnexpectedError) and the program goes on with what the screen holds.
// Every handler that reaches the database runs through it.
void guarded(const std::function<void()>& handler);

// Lets the events waiting run in the middle of a routine of a screen: layouts, queued calls and
// timers, and with AllEvents the clicks and keys as well. The windows' repaint waits until the
// routine returns, and then paints once what every step of it changed: painting the window at
// each step costs a whole repaint each time, for a picture shown for a few milliseconds.
void letEventsRun(QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeUserInputEvents);

// The folder under which the patients' picture folders live: the program folder when it is
// writable, otherwise the user's data location. setDataFolder overrides it (settings, tests);
// an empty path restores the default.
QString dataFolder();
void setDataFolder(const QString& path);

// "Images/<PatientID>" under the data folder.
QString patientImageFolder(int patientId);

// Makes the patient's picture folder when it does not exist yet and returns its path. A
// failure is shown with ShowError and gives an empty path; the caller goes on.
QString CreatePatientImageFolder(int patientId);

} // namespace services
