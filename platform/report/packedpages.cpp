#include "packedpages.h"

#include <QDataStream>
#include <QIODevice>

namespace report {

int PackedPages::fontIndex(const QFont& font)
{
    // A page's items share the few fonts of its styles: a look down the short list is enough.
    for (int index = 0; index < m_fonts.size(); ++index) {
        if (m_fonts[index] == font)
            return index;
    }
    m_fonts << font;
    return int(m_fonts.size()) - 1;
}

void PackedPages::add(const Page& page)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Places to a thousandth of a unit (a hundred-thousandth of an inch) are more than
        // paper shows: single precision halves what is kept.
        out.setFloatingPointPrecision(QDataStream::SinglePrecision);
        out << qint32(page.items.size());
        for (const Item& item : page.items) {
            out << quint8(item.kind) << item.rightToLeft << qint32(item.flags) << item.rect
                << item.text << qint32(fontIndex(item.font)) << quint32(item.colour)
                << item.penWidth << item.advance << qint32(item.picture);
        }
    }
    // The fastest level: most of the gain, at a small part of a page's layout time.
    QByteArray packed = qCompress(bytes, 1);
    // qCompress keeps the room it set aside for a page that would not compress at all, four
    // to five times what the packed page takes.
    packed.squeeze();
    m_pages.push_back(std::move(packed));
}

qsizetype PackedPages::keptBytes() const
{
    qsizetype bytes = 0;
    for (const QByteArray& page : m_pages)
        bytes += page.capacity();
    return bytes;
}

Page PackedPages::page(int index) const
{
    Page page;
    if (index < 0 || index >= count())
        return page;
    const QByteArray bytes = qUncompress(m_pages[size_t(index)]);
    QDataStream in(bytes);
    in.setFloatingPointPrecision(QDataStream::SinglePrecision);
    qint32 items = 0;
    in >> items;
    page.items.reserve(items);
    for (qint32 i = 0; i < items; ++i) {
        Item item;
        quint8 kind = 0;
        qint32 flags = 0;
        qint32 font = 0;
        quint32 colour = 0;
        qint32 picture = -1;
        in >> kind >> item.rightToLeft >> flags >> item.rect >> item.text >> font >> colour >>
            item.penWidth >> item.advance >> picture;
        item.kind = Item::Kind(kind);
        item.flags = flags;
        item.font = m_fonts.value(font, noFont());
        item.colour = colour;
        item.picture = picture;
        page.items << std::move(item);
    }
    return page;
}

} // namespace report
