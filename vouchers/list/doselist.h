#pragma once

#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <optional>

namespace vouchers {

// One entry of a medicine's dose list: a dose segment and the title it shows.
struct DoseEntry
{
    qint32 segmentId = 0;
    QString title;

    bool operator==(const DoseEntry&) const = default;
};

// The doses the medicine row offers for a product, and those it ticks to begin with.
struct DoseList
{
    QList<DoseEntry> entries;
    QList<qint32> ticked; // SegmentIDs of entries, in list order
};

// The dose list of a product (ProductDoseList): the active segments of the product's dose
// group in SegmentID order (with no product, those of every group), each titled in Urdu, or in
// English where its Urdu title is empty. Ticked are the doses that the chosen patient's newest
// voucher, of whatever kind, gave the product; with no patient chosen, every dose ever given
// with the product. A product without a dose group, or whose group has no active segment, gets
// an empty list.
DoseList ProductDoseList(const db::Connection& connection, qint32 productId,
                         std::optional<qint32> patientId);

} // namespace vouchers
