#pragma once

// The words a synthetic clinic is made of: register entries, medicines, names and the
// texts typed into vouchers. Plain data; the generator draws from it.

#include <QList>
#include <QString>

namespace generator::vocabulary {

struct Titled
{
    const char* title;
    const char* urdu; // nullptr: the entry has no Urdu title
};

// A segment group of our own with its segments (the seeded groups get segments too).
struct SegmentGroup
{
    int seededKey; // the fixed key of a seeded group; 0 for a group added here
    const char* title;
    QList<Titled> segments;
};

enum class Form
{
    Tablet,
    Capsule,
    Syrup,
    Injection,
    Gel,
    Sachet
};
inline constexpr int formCount = 6;

struct Drug
{
    const char* name;
    QList<const char*> strengths;
    QList<Form> forms;
};

struct ProductGroup
{
    const char* title;
    QList<Drug> drugs;
};

struct Test
{
    const char* title;
    const char* unit; // nullptr: the result is a finding from testFindings()
    int low;          // numeric results lie between low and high tenths
    int high;
};

struct Unit
{
    const char* title;
    double scale;
};

QList<Unit> units();
QList<const char*> departments();
QList<const char*> cities();
QList<Titled> addresses(); // the Urdu text is the address's remarks
struct Diagnosis
{
    const char* title;
    bool fortnightly;
};
QList<Diagnosis> diagnoses();
QList<const char*> otherDetails();
QList<const char*> otherDetailValues();
QList<Titled> doses();
// The seeded groups first (avoid, advice, complaints, examination, diagnosis, tests), then
// therapy and the dose groups of the list layouts, in the order of formDoseGroup().
QList<SegmentGroup> segmentGroups();
// Index into segmentGroups() of the therapy group and of each form's dose group.
int therapyGroup();
int doseGroup(Form form);
QList<Test> tests();
QList<const char*> testFindings();
QList<ProductGroup> productGroups();
const char* formName(Form form);
const char* formUnit(Form form); // a title of units()
int formDefaultDose(Form form);  // index into doses()
QList<Titled> voucherTypes();    // added prescription types ("DS" among them)
// The types the numbered-by-type layouts choose from; "OA" the most often.
QList<const char*> prescriptionTypes();

QList<const char*> maleNames();
QList<const char*> femaleNames();
QList<const char*> familyNames();
QList<const char*> areas();
QList<const char*> occupations();
QList<const char*> smokingHistories();
QList<const char*> attHistories();
QList<const char*> suppliers();
QList<const char*> visitRemarks();
QList<const char*> stockOutRemarks();

} // namespace generator::vocabulary
