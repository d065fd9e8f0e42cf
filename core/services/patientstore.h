#pragma once

#include "platform/db/connection.h"

#include <QString>

// The one place that writes PatientsInfo rows, for the patient register and for every voucher
// screen that registers or corrects a patient inside its own save.
namespace patientstore {

// What a screen edits of a patient, as its boxes hold it.
struct PatientRow
{
    QString name;
    double age = 0;
    // The gender list's index (0 "Male", 1 "Female"); -1, no choice, is stored as 0.
    int genderIndex = 0;
    QString nicNo;
    QString phoneNo;
    QString address;
};

// The most characters PatientName holds.
constexpr int kNameLength = 50;

// A text as a patient row stores it: every line break removed (a carriage-return line-feed pair
// or a lone one), blanks kept.
QString storedText(QString text);

// Inserts a new patient under the next free number, taken inside the caller's transaction,
// registered by the user loginId; returns the number stored.
int insertPatient(const db::Connection& connection, const PatientRow& row, int loginId);

// Rewrites the edited columns of patient patientId; its number and its user stay.
void updatePatient(const db::Connection& connection, int patientId, const PatientRow& row);

// Rewrites only the name, age and gender of patient patientId.
void updateNameAgeGender(const db::Connection& connection, int patientId, const PatientRow& row);

} // namespace patientstore
