/*
 * Adds an Urdu remarks box and a footer picture to the register screen of the AddressInfo table.
 * registerSpec describes the table, and the overrides plug into the steps of RegisterScreen, which
 * does the rest. addTrailingFields creates m_footer, and the overrides that clear, show, save and
 * forget the picture all go through it, so none of them may run before it.
 */
#include "addressregister.h"

#include "core/services/urdukeyboard.h"
#include "environment.h"
#include "platform/ui/picturebox.h"
#include "platform/ui/textlimit.h"
#include "textboxes.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QVBoxLayout>

namespace registers {

namespace {

// A narrow upright button whose caption's letters stand one to a line.
class UprightButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    // The style draws the button with an empty caption, then the letters are painted over it, one
    // to a row. Spaces are dropped first, so those in the caption take no row.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
        QString letters = text();
        letters.remove(QLatin1Char(' '));
        if (letters.isEmpty())
            return;
        // Integer division gives the row height: the 7 letters of the picture button, 110 pixels
        // high, get 110 / 7 = 15 pixels each, and the 5 left over stay blank at the bottom. The
        // check above keeps the divisor from being zero.
        const int line = height() / int(letters.size());
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::ButtonText));
        for (int i = 0; i < letters.size(); ++i)
            painter.drawText(QRect(0, i * line, width(), line), Qt::AlignCenter,
                             QString(letters[i]));
    }
};

} // namespace

RegisterSpec AddressRegister::registerSpec()
{
    // The helper goes first because two of its settings are replaced below; it must supply at
    // least two grid columns. FooterImage has to stay in the SELECT, as m_footer takes its picture
    // from that row.
    RegisterSpec s =
        codeAndTitleRegister(QStringLiteral("AddressInfo"), QStringLiteral("AddressID"),
                             QStringLiteral("AddressCode"), QStringLiteral("Address"),
                             QStringLiteral("Address"), QStringLiteral("Address Informations"),
                             QStringLiteral("Address ID "), QStringLiteral("Address Name "));
    // An address of the whole 50 characters, with its road and city, reads on one line.
    s.gridColumns[1].width = 5400;
    // The shown row carries its picture.
    s.baseSql = QStringLiteral(" SELECT AddressID, AddressCode, Address, Remarks, Discontinue, "
                               "FooterImage  FROM AddressInfo  Where 0=0 ");
    return s;
}

AddressRegister::AddressRegister(RegisterSpec spec, QWidget* parent)
    : RegisterScreen(std::move(spec), parent)
{
}

QWidget* AddressRegister::createRemarksBox()
{
    auto* box = new services::UrduTextBox(this);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setFixedHeight(64);
    ui::limitLength(box, spec().remarksMaxLength);
    return box;
}

void AddressRegister::addTrailingFields()
{
    QFrame* frame = makeFrame(QStringLiteral("Frame4"));
    auto* layout = new QHBoxLayout(frame);
    Pic_Footer = new ui::PictureBox(frame);
    Pic_Footer->setObjectName(QStringLiteral("Pic_Footer"));
    Pic_Footer->setFrameShape(QFrame::Box);
    Pic_Footer->setFixedHeight(110);
    cmd_BrowseF = new UprightButton(QStringLiteral("  P     I    C    T    U   R  E"), frame);
    cmd_BrowseF->setObjectName(QStringLiteral("cmd_BrowseF"));
    cmd_BrowseF->setAutoDefault(false);
    cmd_BrowseF->setFixedSize(24, 110);
    layout->addWidget(Pic_Footer, 1);
    layout->addWidget(cmd_BrowseF);
    leftColumn()->addWidget(frame);
    // m_footer only points at the box, which the frame owns. Members are destroyed before the
    // child widgets, so the box outlives it.
    m_footer = std::make_unique<StoredPicture>(QStringLiteral("FooterImage"), Pic_Footer);
    connect(cmd_BrowseF, &QPushButton::clicked, this,
            [this] { guarded([this] { m_footer->choose(this); }); });
}

QList<QWidget*> AddressRegister::afterGridTabControls() const
{
    return {cmd_BrowseF};
}

QList<QWidget*> AddressRegister::entryControls() const
{
    // The picture box takes no input; it stays enabled so the picture keeps its colours.
    return RegisterScreen::entryControls() << cmd_BrowseF;
}

void AddressRegister::SetControls(int action)
{
    RegisterScreen::SetControls(action);
    if (action == ClearValues)
        m_footer->clear();
}

void AddressRegister::showExtra(const db::Recordset& rs)
{
    m_footer->show(rs);
}

void AddressRegister::addExtraValues(QList<ColumnValue>& values, bool inserting) const
{
    Q_UNUSED(inserting);
    m_footer->addValue(values);
}

// A choice lasts for one New or Edit. Without this, a picture chosen in a cancelled entry could go
// out with the next save.
void AddressRegister::modeChanged(int mode)
{
    Q_UNUSED(mode);
    m_footer->forgetChoice();
}

} // namespace registers
