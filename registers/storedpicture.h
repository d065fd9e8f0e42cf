#pragma once

#include "registerscreen.h"

#include <QByteArray>
#include <QString>

class QWidget;

namespace ui {
class PictureBox;
}

namespace registers {

// A picture column of a register shown in a picture box. The user chooses a file through the
// program's open-file dialog; its bytes are read at once, shown, and written by the save that
// follows exactly as they were on disk, so the save never reads the file again. A save without
// a new choice leaves the column out: a new row keeps Null, an edited row its stored picture.
class StoredPicture
{
public:
    StoredPicture(QString column, ui::PictureBox* box);

    // The open-file dialog; a file that is no picture is refused with "It's Not a picture..."
    // and the earlier choice stays. A cancelled dialog changes nothing.
    void choose(QWidget* parent);
    // The shown row's picture; a Null column, or bytes that are no picture, leave the box empty.
    void show(const db::Recordset& rs);
    // The column and the chosen bytes, only when a file was chosen.
    void addValue(QList<ColumnValue>& values) const;
    // New and Edit start without a choice; a save or a cancel ends it.
    void forgetChoice() { m_chosen.clear(); }
    void clear();

    // The bytes chosen during this New or Edit; empty when none was.
    QByteArray chosen() const { return m_chosen; }

private:
    QString m_column;
    ui::PictureBox* m_box = nullptr;
    QByteArray m_chosen;
};

} // namespace registers
