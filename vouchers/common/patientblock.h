#pragma once

#include "core/services/patientstore.h"
#include "platform/db/connection.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace ui {
class DataCombo;
struct KeyArgs;
} // namespace ui

namespace services {
class PatientPickList;
}

namespace vouchers {

// Where the screens' blocks differ; the defaults are the grid screens' and the register's.
struct PatientBlockOptions
{
    QString newEntryCaption = QStringLiteral("New Entry");
    int addressLength = 150;
    // The patient's details (age, gender, identity-card number, phone, address) open for
    // an entry only while "New Entry" is ticked: a registered patient is chosen, not
    // corrected.
    bool detailsOnlyForNewPatient = false;
    // The number check runs while "New Entry" is ticked too; without it a new patient
    // needs no number, as the save takes the next one.
    bool newPatientNeedsNumber = true;
};

// The patient fields of every screen with a patient: the number, the name list, age, gender,
// identity-card number, phone, address and "New Entry". The block makes the controls as
// children of its owner, which places them in its own layout, and does what every such screen
// does with them: the lists, showing a PatientsInfo row, the patients search list, the checks
// of number, name and age, and writing the row through the patient store. What a screen does
// when the user chooses a name is its own (nameChosen).
class PatientBlock : public QObject
{
    Q_OBJECT

public:
    using Options = PatientBlockOptions;

    PatientBlock(QWidget* owner, std::function<db::Connection()> connection,
                 const Options& options = {});
    ~PatientBlock() override;

    QLineEdit* txt_PatientID = nullptr;
    ui::DataCombo* dbc_Patient = nullptr;
    QLineEdit* txt_Age = nullptr;
    QComboBox* Cbo_Gender = nullptr;
    QLineEdit* txt_NICNo = nullptr;
    QLineEdit* txt_Phone = nullptr;
    QLineEdit* txt_Address = nullptr;
    QCheckBox* Chk_NewEntry = nullptr;

    // The gender list; the name list starts empty and fills as the user types.
    void fillLists();
    // Every box empty, "Male", "New Entry" unticked.
    void clear();
    // Enabled for an entry, locked otherwise (the details by the options).
    void setOpen(bool open);

    // Shows the patient with this number and gives true; without one the number and the name
    // stay as typed and the rest take a new patient's defaults.
    bool showPatient(double patientId);
    // Shows a PatientsInfo row: a Null text as an empty box, a Null gender as "Male".
    void showRow(const db::Recordset& patient);
    // Chooses the patient in the name list; a number that names nobody leaves the list as it is.
    void chooseInList(qint64 patientId);

    // Number, name and age, in this order; the first that fails is refused with its message
    // and the focus goes to its box.
    bool validate();
    // Phone and address, in this order, refused like validate().
    bool validateContact();
    // The number shown names a registered patient; otherwise "Invalid Patient ID..." is
    // refused and the result is false.
    bool onRecord();
    // The row the boxes hold, as the patient store writes it.
    patientstore::PatientRow row() const;
    // Registers a new patient ("New Entry" ticked) by the user loginId, or rewrites the row of
    // the patient whose number is shown; gives the patient's number.
    int write(const db::Connection& connection, int loginId) const;

Q_SIGNALS:
    // The user chose a name, in the list or in the search list: the patient's number, 0 when
    // the text names no row. Sent inside the block's guarded handler: an error of the
    // receiver's is shown and the program goes on.
    void nameChosen(double patientId);

private:
    QList<QWidget*> controls() const;
    void nameKeyDown(ui::KeyArgs& key);
    void nameChanged();

    void newEntryToggled();

    QWidget* m_owner;
    std::function<db::Connection()> m_connection;
    Options m_options;
    bool m_open = false;
    std::unique_ptr<services::PatientPickList> m_patientList;
    // A choice from the search list counts as the user's, whatever has the focus.
    bool m_choosingFromSearch = false;
    bool m_showingRow = false; // the name list follows the patient shown: no choice of the user's
};

} // namespace vouchers
