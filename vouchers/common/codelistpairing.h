#pragma once

#include <QObject>
#include <QVariant>
#include <functional>

class QLineEdit;
class QWidget;

namespace ui {
class DataCombo;
}

namespace vouchers {

// Code to key: the key of the row a code box's code names, as a pick list takes it; an empty
// value (no row) for an empty box, a code that names no row (lookUp gives 0), or a number
// beyond the 32-bit range. The code is the whole number of the text's numeric value, halves
// to the even neighbour (12.5 is 12, 13.5 is 14).
QVariant keyOfCode(const QString& code, const std::function<int(int code)>& lookUp);

// A code box and a pick list that follow each other while the user works in one of them:
// a code typed into the box chooses the list's row with that code, and a row chosen in the
// list puts its code into the box. A change made while neither has the user's attention
// (clearing, pulling a line back, showing a voucher) looks nothing up. F1 in the code box
// opens the code search list, F1 in the list (or Enter while it has no row chosen) the title
// search list; a list closed without a choice changes nothing. F1 and Enter in the code box
// then move on: to the list while it has no row chosen, else to the next control.
class CodeListPairing : public QObject
{
    Q_OBJECT

public:
    struct Lookups
    {
        std::function<int(int code)> keyOfCode;    // 0 when no row has the code
        std::function<QString(int key)> codeOfKey; // empty when no row has the key
        std::function<QVariant()> searchCodes;     // a code, or nothing
        std::function<QVariant()> searchTitles;    // a key, or nothing
        // Where F1 and Enter in the code box send the focus when the list has a row chosen
        // (else to the list); none leaves the focus alone.
        QWidget* next = nullptr;
    };
    // Whether a control has the user's attention; by default it has the focus or the pairing
    // acts for the user on it (a choice from a search list).
    using IsActive = std::function<bool(const QWidget* control)>;

    CodeListPairing(QLineEdit* codeBox, ui::DataCombo* list, Lookups lookups,
                    IsActive isActive = {});

    // The code box shows the code of the list's row; empty when none is chosen.
    void showCodeOfRow();

    // Runs a user action on a control as if it had the focus.
    void actOn(QWidget* control, const std::function<void()>& action);
    bool isActive(const QWidget* control) const;

    // F1, or Enter while no row is chosen, in a pick list opens its search list; the chosen
    // value becomes the list's key, put there through actOn.
    static void searchOnKey(ui::DataCombo* list, std::function<QVariant()> openSearch,
                            std::function<void(QWidget*, const std::function<void()>&)> actOn);

private:
    void codeTyped();
    void rowChosen();

    QLineEdit* m_codeBox;
    ui::DataCombo* m_list;
    Lookups m_lookups;
    IsActive m_isActive;
    QWidget* m_actingOn = nullptr;
    bool m_choosingByCode = false; // the list's row is being chosen by the typed code
};

} // namespace vouchers
