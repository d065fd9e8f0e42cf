/*
 * Holds the fixed tables from which a made-up clinic's records are put together. No function here
 * keeps or changes state, so they can be called in any order; each list is built anew on every
 * call, so a caller drawing in a loop does better to keep it. The entries point to string literals
 * and stay valid after their list is gone. Some tables are tied together only by position or by
 * spelling: the dose and group functions return list indices, and formUnit() returns a title that
 * must also stand in units(). Moving or renaming an entry means checking the functions that point
 * to it.
 */
#include "vocabulary.h"

namespace generator::vocabulary {

// formUnit() refers to these entries by title, so a title renamed here must be renamed in
// formName() or formUnit() too. Drops and Bottle are not the unit of any form; the other six each
// belong to one.
QList<Unit> units()
{
    return {{"Tablet", 1}, {"Capsule", 1}, {"Syrup", 120}, {"Injection", 1},
            {"Tube", 30},  {"Sachet", 1},  {"Drops", 10},  {"Bottle", 450}};
}

QList<const char*> departments()
{
    return {"Out Patients", "Orthopaedics", "Emergency", "Physiotherapy", "Paediatrics",
            "Gynaecology",  "Medicine",     "Surgery",   "Rheumatology",  "Radiology"};
}

QList<const char*> cities()
{
    return {"Lahore",     "Karachi", "Multan",      "Faisalabad", "Rawalpindi",
            "Gujranwala", "Sialkot", "Sargodha",    "Bahawalpur", "Sahiwal",
            "Okara",      "Kasur",   "Sheikhupura", "Jhang",      "Islamabad"};
}

// The city is written into the title and is no field of its own, so a change in cities() does not
// reach these rows. The Urdu texts lie outside Latin-1: they have to be read as UTF-8, since
// QString::fromLatin1() would turn each of their bytes into a character.
QList<Titled> addresses()
{
    return {{"Main Clinic, Jail Road, Lahore", "مرکزی کلینک، جیل روڈ، لاہور"},
            {"City Hospital, Multan Road, Lahore", "سٹی ہسپتال، ملتان روڈ، لاہور"},
            {"Evening Clinic, Gulberg III, Lahore", "شام کا کلینک، گلبرگ، لاہور"},
            {"Bone Care Centre, Susan Road, Faisalabad", "بون کیئر سنٹر، سوسن روڈ، فیصل آباد"},
            {"Family Hospital, Cantt, Multan", "فیملی ہسپتال، کینٹ، ملتان"}};
}

// The flag belongs to its row, not to a position, and no function in this file points into the
// list by index. The titles are separate from the "Diagnosis" group of segmentGroups():
// "Rheumatoid Arthritis" stands in both, while "Osteoarthritis" here is "Osteoarthritis Knee"
// there, so a match by text between the two finds only some entries.
QList<Diagnosis> diagnoses()
{
    return {{"Acute Watery Diarrhoea", true},
            {"Bloody Diarrhoea", true},
            {"Acute Respiratory Infection", true},
            {"Suspected Malaria", true},
            {"Typhoid Fever", true},
            {"Measles", true},
            {"Viral Hepatitis", true},
            {"Dog Bite", true},
            {"Scabies", false},
            {"Fracture", false},
            {"Low Backache", false},
            {"Rheumatoid Arthritis", false},
            {"Osteoarthritis", false},
            {"Hypertension", false},
            {"Diabetes Mellitus", false},
            {"Soft Tissue Injury", false}};
}

QList<const char*> otherDetails()
{
    return {"Diabetes",
            "Hypertension",
            "Asthma",
            "Hepatitis C",
            "Tuberculosis",
            "Allergy",
            "Ischaemic Heart Disease",
            "Previous Surgery",
            "Pregnancy",
            "Thyroid Disorder"};
}

// Nothing pairs a value with an entry of otherDetails(): the lists differ in length, eight values
// to ten details, so one index cannot serve for both.
QList<const char*> otherDetailValues()
{
    return {"Yes",           "No",        "Controlled", "On Treatment", "Since 2 Years",
            "Since 5 Years", "Not Known", "Treated"};
}

// The order is part of the contract, because formDefaultDose() returns fixed positions from 1 to
// 11 in this list. A new dose belongs at the end; a row put in at the front would make the tablet
// default, index 1, "One Tablet Once Daily" instead of "One Tablet Twice Daily".
QList<Titled> doses()
{
    return {{"One Tablet Once Daily", "ایک گولی دن میں ایک بار"},
            {"One Tablet Twice Daily", "ایک گولی دن میں دو بار"},
            {"One Tablet Thrice Daily", "ایک گولی دن میں تین بار"},
            {"Two Tablets Twice Daily", "دو گولیاں دن میں دو بار"},
            {"One Tablet At Bedtime", "ایک گولی رات سونے سے پہلے"},
            {"One Tablet Before Breakfast", "ناشتے سے پہلے ایک گولی"},
            {"One Capsule Twice Daily", "ایک کیپسول دن میں دو بار"},
            {"One Spoon Twice Daily", "ایک چمچ دن میں دو بار"},
            {"Two Spoons Thrice Daily", "دو چمچ دن میں تین بار"},
            {"Apply Twice Daily", "دن میں دو بار لگائیں"},
            {"One Injection Daily", "روزانہ ایک ٹیکہ"},
            {"One Sachet In Water Daily", "ایک ساشے پانی میں روزانہ"},
            {"When Required", "ضرورت کے وقت"}};
}

// The numbers count the rows of doses() from 0. Capsule gives 6, which is "One Capsule Twice
// Daily"; Syrup gives 8, "Two Spoons Thrice Daily"; Gel gives 9, "Apply Twice Daily". They do not
// follow the order of the enum, so they cannot be worked out from the form's own value.
int formDefaultDose(Form form)
{
    switch (form) {
    case Form::Tablet:
        return 1;
    case Form::Capsule:
        return 6;
    case Form::Syrup:
        return 8;
    case Form::Injection:
        return 10;
    case Form::Gel:
        return 9;
    case Form::Sachet:
        return 11;
    }
    // Reached only by a value outside the cases above. With no default label, a compiler that
    // checks enum switches can point out a form added later and not handled here; until it has a
    // case, it gets the first dose.
    return 0;
}

// Other code finds a group by its position, as therapyGroup() and doseGroup() return it, and not
// by its key: five groups share the key 0, and the tests group has key 11 but index 5. A group put
// in before the last one shifts the indices behind it, and both functions must then change with
// it. Segments may have a null Urdu text, even within a group where others have one, as
// "Difficulty In Walking" does among the complaints, so test each before use.
QList<SegmentGroup> segmentGroups()
{
    return {
        {1,
         "Things To Avoid",
         {{"Rice", "چاول"},
          {"Beef", "بڑا گوشت"},
          {"Cold Drinks", "ٹھنڈے مشروبات"},
          {"Fried Food", "تلی ہوئی چیزیں"},
          {"Sour Food", "کھٹی چیزیں"},
          {"Sugar", "چینی"},
          {"Extra Salt", "زیادہ نمک"},
          {"Lifting Weight", "وزن اٹھانا"},
          {"Climbing Stairs", "سیڑھیاں چڑھنا"},
          {"Sitting On Floor", "زمین پر بیٹھنا"},
          {"Bending Forward", "آگے جھکنا"},
          {"Long Standing", "زیادہ دیر کھڑے رہنا"}}},
        {2,
         "Advice",
         {{"Complete Bed Rest", "مکمل آرام کریں"},
          {"Daily Walk", "روزانہ سیر کریں"},
          {"Drink Plenty Of Water", "پانی زیادہ پئیں"},
          {"Hot Fomentation", "گرم پانی سے ٹکور کریں"},
          {"Sit Straight", "سیدھا بیٹھیں"},
          {"Use Firm Mattress", "سخت بستر استعمال کریں"},
          {"Keep Limb Elevated", "متاثرہ حصہ اونچا رکھیں"},
          {"Reduce Weight", "وزن کم کریں"},
          {"Back Exercises", "کمر کی ورزش کریں"},
          {"Follow Up After One Week", "ایک ہفتے بعد دوبارہ آئیں"}}},
        {3,
         "Complaints",
         {{"Low Back Pain", "کمر درد"},
          {"Neck Pain", "گردن درد"},
          {"Knee Pain", "گھٹنے کا درد"},
          {"Morning Stiffness", "صبح کے وقت جوڑوں کی اکڑن"},
          {"Swelling Of Joints", "جوڑوں کی سوجن"},
          {"Fever", "بخار"},
          {"Shoulder Pain", "کندھے کا درد"},
          {"Numbness In Legs", "ٹانگوں کا سن ہونا"},
          {"Difficulty In Walking", nullptr},
          {"Pain After Fall", nullptr},
          {"Generalised Weakness", nullptr}}},
        {4,
         "Examination Findings",
         {{"Tenderness Over Spine", nullptr},
          {"SLR Positive", nullptr},
          {"Restricted Movements", nullptr},
          {"Swelling Present", nullptr},
          {"Deformity Present", nullptr},
          {"Crepitus Present", nullptr},
          {"Normal Power", nullptr},
          {"Reduced Power", nullptr},
          {"Warm Tender Joints", nullptr},
          {"Paraspinal Muscle Spasm", nullptr}}},
        {5,
         "Diagnosis",
         {{"Prolapsed Intervertebral Disc", nullptr},
          {"Lumbar Spondylosis", nullptr},
          {"Cervical Spondylosis", nullptr},
          {"Osteoarthritis Knee", nullptr},
          {"Rheumatoid Arthritis", nullptr},
          {"Fracture Distal Radius", nullptr},
          {"Fracture Tibia", nullptr},
          {"Frozen Shoulder", nullptr},
          {"Sciatica", nullptr},
          {"Gout", nullptr},
          {"Osteoporosis", nullptr},
          {"Soft Tissue Injury", nullptr}}},
        {11, "Tests", {}}, // filled from tests()
        {0,
         "Therapy",
         {{"Physiotherapy", "فزیو تھراپی"},
          {"Lumbar Traction", "کمر کی کھچائی"},
          {"Cervical Traction", "گردن کی کھچائی"},
          {"Short Wave Diathermy", nullptr},
          {"Ultrasound Therapy", nullptr},
          {"TENS", nullptr},
          {"Plaster Of Paris", "پلستر"},
          {"Dressing", "مرہم پٹی"},
          {"Hot Packs", "گرم ٹکور"},
          {"Cold Packs", "ٹھنڈی ٹکور"}}},
        {0,
         "Tablet Doses",
         {{"1 + 0 + 1", "ایک گولی صبح، ایک گولی شام"},
          {"1 + 1 + 1", "ایک گولی صبح، دوپہر، شام"},
          {"0 + 0 + 1", "ایک گولی رات کو"},
          {"1 + 0 + 0", "ایک گولی صبح"},
          {"2 + 0 + 2", "دو گولیاں صبح، دو گولیاں شام"},
          {"1/2 + 0 + 1/2", "آدھی گولی صبح، آدھی گولی شام"}}},
        {0,
         "Syrup Doses",
         {{"1 tsf TDS", "ایک چمچ دن میں تین بار"},
          {"2 tsf TDS", "دو چمچ دن میں تین بار"},
          {"1 tsf BD", "ایک چمچ دن میں دو بار"},
          {"2 tsf BD", "دو چمچ دن میں دو بار"}}},
        {0,
         "Local Application",
         {{"Apply BD", "دن میں دو بار لگائیں"},
          {"Apply TDS", "دن میں تین بار لگائیں"},
          {"Massage At Night", "رات کو مالش کریں"}}},
        {0,
         "Injection Doses",
         {{"Once Daily IM", "روزانہ ایک ٹیکہ گوشت میں"},
          {"Once Daily IV", "روزانہ ایک ٹیکہ نس میں"},
          {"Once Weekly", "ہفتے میں ایک بار"}}},
    };
}

// Counted from 0 in segmentGroups(): the six seeded groups take 0 to 5, so "Therapy", the first
// one added, is 6.
int therapyGroup()
{
    return 6;
}

// Six forms share four groups, so two forms can give the same index and the result does not lead
// back to one form. The indices follow directly on therapyGroup(), from 7, "Tablet Doses", to 10,
// "Injection Doses".
int doseGroup(Form form)
{
    switch (form) {
    case Form::Tablet:
    case Form::Capsule:
        return 7;
    // Sachets have no group of their own and take their doses from "Syrup Doses", which are worded
    // in spoons.
    case Form::Syrup:
    case Form::Sachet:
        return 8;
    case Form::Gel:
        return 9;
    case Form::Injection:
        return 10;
    }
    // A form without a case falls back to "Tablet Doses", so the result is a valid index into
    // segmentGroups() for any value.
    return 7;
}

// Limits are whole numbers of tenths, which keeps one decimal without fractions in the table:
// Haemoglobin's 80 to 160 means 8.0 to 16.0 g/dl, and Blood Sugar Random's 700 to 3200 means 70 to
// 320 mg/dl. The imaging rows have no unit, and their zero limits are placeholders, so check the
// unit for null before using the limits.
QList<Test> tests()
{
    return {{"Haemoglobin", "g/dl", 80, 160},           {"ESR", "mm/hr", 50, 900},
            {"RA Factor", "IU/ml", 50, 1200},           {"Serum Uric Acid", "mg/dl", 25, 110},
            {"Blood Sugar Random", "mg/dl", 700, 3200}, {"Serum Calcium", "mg/dl", 75, 110},
            {"C Reactive Protein", "mg/l", 10, 900},    {"Vitamin D", "ng/ml", 50, 600},
            {"X-Ray Lumbar Spine", nullptr, 0, 0},      {"X-Ray Knee Joint", nullptr, 0, 0},
            {"MRI Lumbar Spine", nullptr, 0, 0}};
}

// One list serves all tests without a unit. It does not say which finding suits which test, so
// "Disc Bulge L4-L5" is as open to a knee X-ray as to a spine MRI.
QList<const char*> testFindings()
{
    return {"Normal",
            "Degenerative Changes",
            "Disc Space Narrowing",
            "Osteophytes Present",
            "Reduced Joint Space",
            "Disc Bulge L4-L5",
            "Fracture Line Seen",
            "Osteopenia"};
}

// Strengths and forms are two independent lists and are not matched by index: Paracetamol has
// three strengths but two forms. A strength is plain text and need not hold an amount, as "Adult"
// and "Junior" of Multivitamin show, so it cannot be parsed as a number.
QList<ProductGroup> productGroups()
{
    using F = Form;
    return {
        {"Analgesics",
         {{"Paracetamol", {"500mg", "650mg", "120mg/5ml"}, {F::Tablet, F::Syrup}},
          {"Tramadol", {"50mg", "100mg"}, {F::Capsule, F::Injection}},
          {"Nalbuphine", {"10mg"}, {F::Injection}}}},
        {"NSAIDs",
         {{"Diclofenac Sodium", {"50mg", "75mg", "100mg"}, {F::Tablet, F::Injection, F::Gel}},
          {"Ibuprofen", {"200mg", "400mg", "100mg/5ml"}, {F::Tablet, F::Syrup}},
          {"Naproxen", {"250mg", "550mg"}, {F::Tablet}},
          {"Meloxicam", {"7.5mg", "15mg"}, {F::Tablet, F::Injection}},
          {"Celecoxib", {"100mg", "200mg"}, {F::Capsule}},
          {"Aceclofenac", {"100mg"}, {F::Tablet}},
          {"Etoricoxib", {"60mg", "90mg", "120mg"}, {F::Tablet}},
          {"Piroxicam", {"20mg"}, {F::Capsule, F::Gel}}}},
        {"Antibiotics",
         {{"Amoxicillin", {"250mg", "500mg", "125mg/5ml"}, {F::Capsule, F::Syrup}},
          {"Co-Amoxiclav", {"375mg", "625mg", "1g"}, {F::Tablet, F::Injection}},
          {"Cefixime", {"200mg", "400mg", "100mg/5ml"}, {F::Capsule, F::Syrup}},
          {"Ciprofloxacin", {"250mg", "500mg"}, {F::Tablet}},
          {"Azithromycin", {"250mg", "500mg", "200mg/5ml"}, {F::Tablet, F::Syrup}},
          {"Cephradine", {"500mg", "1g"}, {F::Capsule, F::Injection}},
          {"Ceftriaxone", {"500mg", "1g"}, {F::Injection}}}},
        {"Muscle Relaxants",
         {{"Orphenadrine", {"35mg", "100mg"}, {F::Tablet}},
          {"Tizanidine", {"2mg", "4mg"}, {F::Tablet}},
          {"Methocarbamol", {"500mg", "750mg"}, {F::Tablet}},
          {"Thiocolchicoside", {"4mg", "8mg"}, {F::Capsule, F::Injection}},
          {"Baclofen", {"10mg", "25mg"}, {F::Tablet}}}},
        {"Vitamins And Supplements",
         {{"Calcium Carbonate", {"600mg", "1250mg"}, {F::Tablet, F::Sachet}},
          {"Vitamin D3", {"200000IU", "50000IU"}, {F::Capsule, F::Injection, F::Sachet}},
          {"Methylcobalamin", {"500mcg", "1500mcg"}, {F::Tablet, F::Injection}},
          {"Multivitamin", {"Adult", "Junior"}, {F::Tablet, F::Syrup}},
          {"Folic Acid", {"5mg"}, {F::Tablet}},
          {"Glucosamine", {"500mg", "1500mg"}, {F::Capsule, F::Sachet}}}},
        {"Steroids",
         {{"Prednisolone", {"5mg", "20mg"}, {F::Tablet}},
          {"Methylprednisolone", {"4mg", "16mg", "40mg"}, {F::Tablet, F::Injection}},
          {"Dexamethasone", {"0.5mg", "4mg"}, {F::Tablet, F::Injection}},
          {"Deflazacort", {"6mg", "30mg"}, {F::Tablet}}}},
        {"Gastric Protection",
         {{"Omeprazole", {"20mg", "40mg"}, {F::Capsule, F::Injection}},
          {"Esomeprazole", {"20mg", "40mg"}, {F::Tablet, F::Capsule}},
          {"Famotidine", {"20mg", "40mg"}, {F::Tablet}},
          {"Domperidone", {"10mg", "5mg/5ml"}, {F::Tablet, F::Syrup}},
          {"Magaldrate", {"400mg/5ml"}, {F::Syrup}}}},
        {"Disease Modifying Drugs",
         {{"Methotrexate", {"2.5mg", "10mg", "25mg"}, {F::Tablet, F::Injection}},
          {"Hydroxychloroquine", {"200mg"}, {F::Tablet}},
          {"Sulfasalazine", {"500mg"}, {F::Tablet}},
          {"Leflunomide", {"10mg", "20mg"}, {F::Tablet}}}},
        {"Topical Preparations",
         {{"Methyl Salicylate", {"15%", "30%"}, {F::Gel}},
          {"Capsaicin", {"0.025%", "0.075%"}, {F::Gel}},
          {"Ketoprofen", {"2.5%"}, {F::Gel}}}},
    };
}

const char* formName(Form form)
{
    switch (form) {
    case Form::Tablet:
        return "Tablet";
    case Form::Capsule:
        return "Capsule";
    case Form::Syrup:
        return "Syrup";
    case Form::Injection:
        return "Injection";
    case Form::Gel:
        return "Gel";
    case Form::Sachet:
        return "Sachet";
    }
    return "Tablet";
}

// Gel is the one form whose unit has another name, since units() lists "Tube" and no "Gel". A form
// added later takes the default branch, and its formName() must then be a title in units().
const char* formUnit(Form form)
{
    switch (form) {
    case Form::Gel:
        return "Tube";
    default:
        return formName(form);
    }
}

// Here the pair is used differently from the other lists: title holds the short type code and the
// urdu field holds an English name, "Follow Up" for "FP".
QList<Titled> voucherTypes()
{
    return {{"FP", "Follow Up"}, {"PN", "Panel"}, {"DS", "Discharge Sheet"}};
}

// Repeats act as weights: an even pick among the five entries gives "OA" three times in five and
// "FP" and "PN" once each. Removing the duplicates would make the three equally frequent. "OA" is
// not among the types that voucherTypes() adds, and "DS", which is, cannot be drawn here.
QList<const char*> prescriptionTypes()
{
    return {"OA", "OA", "OA", "FP", "PN"};
}

QList<const char*> maleNames()
{
    return {"Muhammad Ali", "Ahmed",  "Ali Raza", "Hassan", "Usman",  "Bilal",    "Imran",
            "Asif",         "Tariq",  "Khalid",   "Zahid",  "Naveed", "Faisal",   "Shahid",
            "Kamran",       "Adnan",  "Rizwan",   "Waqas",  "Hamza",  "Abdullah", "Irfan",
            "Javed",        "Saleem", "Nadeem",   "Rashid", "Sajid",  "Arshad",   "Ghulam Rasool"};
}

QList<const char*> femaleNames()
{
    return {"Fatima",  "Ayesha", "Zainab", "Maryam", "Khadija", "Sana",   "Nadia",
            "Rubina",  "Shazia", "Saima",  "Amna",   "Hina",    "Bushra", "Farzana",
            "Nasreen", "Samina", "Kiran",  "Sadia",  "Rabia",   "Uzma",   "Shamim Akhtar"};
}

// "Ahmed" and "Javed" are also in maleNames(), so a first and a family name drawn independently
// can be the same word. Full names are therefore not unique and cannot serve as a key.
QList<const char*> familyNames()
{
    return {"Khan",  "Ahmed",   "Malik", "Butt", "Chaudhry", "Qureshi", "Sheikh",   "Akhtar",
            "Iqbal", "Hussain", "Raza",  "Shah", "Mirza",    "Baig",    "Siddiqui", "Javed",
            "Aslam", "Anwar",   "Rana",  "Awan", "Gill",     "Bhatti",  "Abbasi",   "Cheema"};
}

QList<const char*> areas()
{
    return {"Model Town", "Gulberg",  "Johar Town",  "Samanabad", "Shadman",
            "Iqbal Town", "Township", "Garden Town", "Cantt",     "Satellite Town",
            "Wapda Town", "Ichhra",   "Mughalpura",  "Shahdara",  "Green Town"};
}

QList<const char*> occupations()
{
    return {"Teacher", "Labourer", "Shopkeeper",    "Driver", "Housewife",
            "Student", "Farmer",   "Office Worker", "Tailor", "Retired"};
}

QList<const char*> smokingHistories()
{
    return {"Non Smoker", "Smoker, 10 Per Day", "Smoker, 20 Per Day", "Ex Smoker", "Hookah"};
}

QList<const char*> attHistories()
{
    return {"No", "Completed 6 Months Course", "On Treatment", "Not Known"};
}

// Entries are whole remarks and not bare supplier names; "Received As Sample" names no supplier at
// all, so nothing should be put in front of them or cut out of them.
QList<const char*> suppliers()
{
    return {"Purchased From Medicus Distributors", "Purchased From Shifa Pharma",
            "Purchased From Al-Noor Medical Store", "Received As Sample", "Purchased From Getz"};
}

// The first three of the nine entries are alike, so an even pick gives that entry one time in
// three and each other remark one time in nine.
QList<const char*> visitRemarks()
{
    return {"",
            "",
            "",
            "Follow Up",
            "Referred By Family Physician",
            "Paid In Full",
            "Review With Reports",
            "Second Opinion",
            "Advised Admission"};
}

QList<const char*> stockOutRemarks()
{
    return {"Issued To Ward", "Expired Stock", "Returned To Supplier", "Damaged In Store",
            "Issued To Operation Theatre"};
}

} // namespace generator::vocabulary
