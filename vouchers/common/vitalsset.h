#pragma once

#include "core/screenvocabulary.h"
#include "platform/db/recordset.h"
#include "vouchers/store/voucherstore.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

class QLineEdit;
class QWidget;

namespace vouchers {

// The body-mass index and the waist-to-hip ratio as their boxes show them.
struct ComputedVitals
{
    QString BMI;
    QString WHRatio;
};

// Works out the index (weight / height²) and the ratio (waist / hip) from the boxes' texts,
// each read as its leading number: 0 when the divisor is not above 0, otherwise rounded half
// to even to two places and written in its shortest form ("22.86", "0.8", "25").
ComputedVitals ComputeVitals(const QString& weight, const QString& height, const QString& waist,
                             const QString& hip);

// The captions a screen gives the set.
enum class VitalsCaptions
{
    Layout2,      // "W/H Ratio"; the computed boxes pale green
    Layouts3And5, // "W/H %"
    Layout4       // "W/H %", every caption followed by " :"
};

// The vital signs of a visit, stored in the visit's own Voucher row: weight, height, the
// computed index, waist, hip, the computed ratio and the blood pressure. The set makes the
// boxes as children of its owner, which places them by rows(). The index and the ratio follow
// only what the user types in weight, height, waist or hip while the screen's mode is Edit or
// New, so a shown voucher keeps its stored values until such a keystroke.
class VitalsSet : public QObject
{
    Q_OBJECT

public:
    VitalsSet(QWidget* owner, std::function<core::screens::RecordMode()> mode,
              VitalsCaptions captions = VitalsCaptions::Layout2);

    QLineEdit* txt_Weight = nullptr;
    QLineEdit* txt_Height = nullptr;
    QLineEdit* txt_BMI = nullptr;
    QLineEdit* txt_Waist = nullptr;
    QLineEdit* txt_Hip = nullptr;
    QLineEdit* txt_WHRatio = nullptr;
    QLineEdit* txt_BP = nullptr;

    // (caption, box) in the order the boxes are laid out and tabbed through.
    QList<std::pair<QString, QLineEdit*>> rows() const;

    // Every box empty.
    void clear();
    // The typed boxes enabled for an entry, locked otherwise; the computed two always locked.
    void setOpen(bool open);
    // Shows a Voucher row's Weight, Height, BMI, Waist, Hip, WHRatio and BP; Null as empty.
    void showRow(const db::Recordset& voucher);

    // The stored values: each numeric box as the number its text begins with (0 when empty).
    struct Values
    {
        double Weight = 0;
        double Height = 0;
        double BMI = 0;
        double Waist = 0;
        double Hip = 0;
        double WHRatio = 0;
        QString BP;
    };
    Values values() const;

    // The Voucher columns the set stores, and its values written into a row to save.
    static QStringList columns();
    void writeInto(store::VoucherRow& row) const;

private:
    void typed();

    struct Box
    {
        QString caption;
        QString column; // the Voucher column that stores the box
        QLineEdit* box = nullptr;
    };

    std::function<core::screens::RecordMode()> m_mode;
    QList<Box> m_boxes;
};

} // namespace vouchers
