/*
 * Keeps a newly chosen picture's bytes apart from the picture on display: choose fills both
 * m_chosen and the box, show fills only the box, and addValue saves only m_chosen. Neither show
 * nor clear empties m_chosen, so the owner must call forgetChoice when an edit starts or ends.
 */
#include "storedpicture.h"

#include "core/services/formservices.h"
#include "platform/db/recordset.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/picturebox.h"

#include <QFile>

namespace registers {

StoredPicture::StoredPicture(QString column, ui::PictureBox* box)
    : m_column(std::move(column)), m_box(box)
{
}

void StoredPicture::choose(QWidget* parent)
{
    const QString path = ui::chooseOpenFile(parent, QStringLiteral("Open Image File...."),
                                            QStringLiteral("Image Files (*.jpg)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        services::ShowError(
            QStringLiteral("The file \"%1\" cannot be read: %2").arg(path, file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    // An empty file is refused before loadBytes is asked, since addValue takes empty bytes to mean
    // no choice.
    if (bytes.isEmpty() || !m_box->loadBytes(bytes)) {
        ui::showMessage(QStringLiteral("It's Not a picture..."), ui::Buttons::Ok,
                        ui::Icon::Warning);
        return;
    }
    m_chosen = bytes;
}

void StoredPicture::show(const db::Recordset& rs)
{
    m_box->loadBytes(rs.value(m_column).toByteArray());
}

void StoredPicture::addValue(QList<ColumnValue>& values) const
{
    if (!m_chosen.isEmpty())
        values.push_back({m_column, m_chosen});
}

void StoredPicture::clear()
{
    m_box->clearPicture();
}

} // namespace registers
