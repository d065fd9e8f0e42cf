/*
 * Builds three small windows: the About box, the tip of the day and the toolbar settings. Each
 * constructor creates its widgets, names them, connects the buttons and fixes the size; the Qt
 * parent owns the widgets. The object names matter to the code, since the About and tip windows
 * find their OK button by name when a key is pressed. The settings window shows the loaded
 * globals, and its update stores an option and then reloads the configuration.
 */
#include "smallwindows.h"

#include "mainwindow.h"
#include "pictures.h"
#include "session.h"
#include "settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTextStream>
#include <QToolBar>
#include <QVBoxLayout>

namespace core {

namespace {

QLabel* label(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// Starts from the widget's present font, so the family stays and only size and weight change.
// Without a colour the default QColor is invalid and the palette is left alone.
void setFontOf(QWidget* w, qreal points, bool bold, const QColor& color = {})
{
    QFont f = w->font();
    f.setPointSizeF(points);
    f.setBold(bold);
    w->setFont(f);
    if (color.isValid()) {
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, color);
        w->setPalette(p);
    }
}

// A window whose OK button is both the default and the cancel button: Enter and Esc press
// it, unless another button has the focus (Enter presses that one).
bool pressOkByKey(QWidget* window, const QKeyEvent* event)
{
    const int key = event->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)
        return false;
    // The window must own a button named "cmdOK", as the result is used without a test. Clicking
    // it, instead of closing the window here, runs whatever is connected to the button. A false
    // answer tells the caller to pass the key to its base class.
    window->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    return true;
}

const QColor kGreen(0x1f, 0x7a, 0x3a);
const QString kTipFile = QStringLiteral("TIPOFDAY.TXT");

} // namespace

// ---- About ----

AboutWindow::AboutWindow()
{
    setObjectName(QStringLiteral("frm_About"));
    // There is no title bar to close the window with, so the OK button and the keys do it, and
    // paintEvent draws the border.
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("About ") + kApplicationTitle);
    auto* title = label(this, QStringLiteral("lbl_ProductName"), kApplicationTitle);
    setFontOf(title, 22, true, QColor(0x2b, 0x3a, 0x55));
    auto* version =
        label(this, QStringLiteral("lblVersion"), QStringLiteral("Version ") + versionText());
    setFontOf(version, 15.75, true);
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The company name and footer are read once, here; a configuration loaded later shows only in
    // a newly made window.
    auto* company = label(this, QStringLiteral("lbl_COMPANY"), gCompanyName);
    setFontOf(company, 15.75, false, kGreen);
    company->setWordWrap(true);
    auto* footer = label(this, QStringLiteral("lbl_COMPANYFooter"), gLetterHeadFooter);
    setFontOf(footer, 9, false, kGreen);
    footer->setWordWrap(true);
    footer->setMinimumHeight(48);
    footer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPushButton* ok = button(this, QStringLiteral("cmdOK"), QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addStretch();
    layout->addWidget(company);
    layout->addWidget(footer);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    setFixedSize(480, 300);
}

void AboutWindow::keyPressEvent(QKeyEvent* event)
{
    if (!pressOkByKey(this, event))
        ChildScreen::keyPressEvent(event);
}

void AboutWindow::paintEvent(QPaintEvent*)
{
    // Painted before the child widgets, so the labels and the button lie on top of the picture.
    QPainter p(this);
    p.drawPixmap(0, 0, splashPicture(size()));
    p.setPen(QColor(0x9a, 0xa5, 0xb8));
    // drawRect with a thin pen covers one pixel more than the given width and height. In the 480
    // by 300 window the rectangle is 479 by 299, which puts its right and bottom lines on the last
    // visible pixels.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- Tip of the day ----

TipWindow::TipWindow()
{
    setObjectName(QStringLiteral("frmTip"));
    setWindowTitle(QStringLiteral("Tip of the Day"));
    // CustomizeWindowHint turns off the default decorations, leaving only the title and the close
    // button named here.
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlTip"));
    // A plain child widget does not paint its own background by default; without this the white
    // set below would not show.
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    auto* didYouKnow =
        label(panel, QStringLiteral("lblDidYouKnow"), QStringLiteral("Did you know..."));
    setFontOf(didYouKnow, 12, true);
    m_tipText = label(panel, QStringLiteral("lblTipText"), QString());
    m_tipText->setWordWrap(true);
    m_tipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(didYouKnow);
    panelLayout->addWidget(m_tipText, 1);

    QPushButton* ok = button(this, QStringLiteral("cmdOK"), QStringLiteral("OK"));
    ok->setDefault(true);
    QPushButton* next = button(this, QStringLiteral("cmdNextTip"), QStringLiteral("&Next Tip"));
    m_showAtStartup = new QCheckBox(QStringLiteral("&Show Tips at Startup"), this);
    m_showAtStartup->setObjectName(QStringLiteral("chkLoadTipsAtStartup"));
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    connect(next, &QPushButton::clicked, this, &TipWindow::PickRandomTip);
    // A change made by the program counts as a click too: it is saved each time.
    connect(m_showAtStartup, &QCheckBox::stateChanged, this, [this] {
        setOption(QStringLiteral("Show Tips at Startup"),
                  m_showAtStartup->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    });

    auto* grid = new QGridLayout(this);
    // The panel spans rows 0 to 2 of the left column, beside the two buttons in rows 0 and 1, and
    // the check box runs under both columns in row 3.
    grid->addWidget(panel, 0, 0, 3, 1);
    grid->addWidget(ok, 0, 1);
    grid->addWidget(next, 1, 1);
    grid->addWidget(m_showAtStartup, 3, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    setFixedSize(480, 240);

    // Load.
    m_showAtStartup->setChecked(true);
    // False means only that the file does not exist. A file that cannot be opened has already been
    // reported, so the help text is not shown for it.
    if (!LoadTips(programFolder() + QLatin1Char('/') + kTipFile))
        m_tipText->setText(missingFileText());
}

QString TipWindow::missingFileText()
{
    // The text reads on from the heading above it: "Did you know... That the TIPOFDAY.TXT file was
    // not found?"
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("That the ") + kTipFile + QStringLiteral(" file was not found? ") + crlf +
           crlf + QStringLiteral("Create a text file named ") + kTipFile +
           QStringLiteral(" using NotePad with 1 tip per line. ") +
           QStringLiteral("Then place it in the same directory as the application. ");
}

bool TipWindow::LoadTips(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ShowError(QStringLiteral("The tip file \"%1\" cannot be read.").arg(path));
        // True although nothing was loaded: the error box has told the user, and the tip label
        // stays empty.
        return true;
    }
    QTextStream in(&file);
    // Each line becomes one tip, blank lines included. The lines are added to those already in
    // m_tips, so loading a second file would extend the list.
    while (!in.atEnd())
        m_tips.append(in.readLine());
    PickRandomTip();
    return true;
}

void TipWindow::PickRandomTip()
{
    // generateDouble gives at least 0 and less than 1, so with 5 tips the result runs from 1 (0 *
    // 5 + 1) to 5 (0.999 * 5 + 1 = 5.995, cut to 5). The same tip can come up twice running. With
    // no tips the index is 1, which DisplayCurrentTip turns down.
    m_tipIndex = int(QRandomGenerator::global()->generateDouble() * m_tips.size() + 1);
    DisplayCurrentTip();
}

void TipWindow::DisplayCurrentTip()
{
    // m_tipIndex counts from 1, hence the minus 1. An index outside the list leaves the label as
    // it was, so an empty file, or Next Tip after the help text, changes nothing.
    if (!m_tips.isEmpty() && m_tipIndex >= 1 && m_tipIndex <= m_tips.size())
        m_tipText->setText(m_tips[m_tipIndex - 1]);
}

void TipWindow::keyPressEvent(QKeyEvent* event)
{
    if (!pressOkByKey(this, event))
        ChildScreen::keyPressEvent(event);
}

// ---- Registry configurations ----

RegistryConfigWindow::RegistryConfigWindow()
{
    setObjectName(QStringLiteral("frm_RegistryConfigration"));
    setWindowTitle(QStringLiteral("Registry Configurations"));
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setBackgroundPicture(this, QStringLiteral("formGraphicsMedium"));

    auto* caption =
        label(this, QStringLiteral("lbl_Caption"), QStringLiteral("Registry Configurations"));
    setFontOf(caption, 15, true);
    m_showMainToolBar = new QCheckBox(QStringLiteral("Show Main Tool Bar"), this);
    m_showMainToolBar->setObjectName(QStringLiteral("Chk_ShowMainToolBar"));
    m_showSideToolBar = new QCheckBox(QStringLiteral("Show My Side Tool Bar"), this);
    m_showSideToolBar->setObjectName(QStringLiteral("Chk_ShowMySideToolBar"));
    QPushButton* update =
        button(this, QStringLiteral("cmd_Transfer"), QStringLiteral("&Update Data"));
    QPushButton* close = button(this, QStringLiteral("cmd_Close"), QStringLiteral("&Close"));
    connect(update, &QPushButton::clicked, this, &RegistryConfigWindow::updateData);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar1"));
    statusBar->setSizeGripEnabled(false);
    m_status = label(statusBar, QStringLiteral("StatusBar1Panel1"), QString());
    statusBar->addWidget(m_status, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addSpacing(8);
    layout->addWidget(m_showMainToolBar);
    layout->addWidget(m_showSideToolBar);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(update);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    layout->addWidget(statusBar);
    setFixedSize(400, 230);
}

void RegistryConfigWindow::activated()
{
    // Taken from the loaded globals, not from the stored options, so ticks that were not saved are
    // overwritten whenever this runs.
    m_showMainToolBar->setChecked(gShowMyToolBar != 0);
    m_showSideToolBar->setChecked(gShowMySideToolBar != 0);
    m_status->setText(QStringLiteral("Registry Configurations Settigns..."));
    // Lets the status text be drawn now instead of at the next return to the event loop.
    QCoreApplication::processEvents();
}

void RegistryConfigWindow::resizeEvent(QResizeEvent* event)
{
    ChildScreen::resizeEvent(event);
    // Keeps the label nearly as wide as the window: 392 pixels at the fixed width of 400.
    m_status->setMinimumWidth(width() - 8);
}

void RegistryConfigWindow::updateData()
{
    const bool show = m_showMainToolBar->isChecked();
    // The toolbar changes at once, without a restart. There may be no main window, and then only
    // the option is stored.
    if (MainWindow* main = mainWindow())
        main->Toolbar1()->setVisible(show);
    setOption(QStringLiteral("ShowMyToolBar"), show ? QStringLiteral("1") : QStringLiteral("0"));
    // Must come after setOption, because it reads the stored option back into gShowMyToolBar, from
    // which activated() sets the tick. A database error on the way is shown in its own box and
    // does not stop the steps below.
    ReloadConfiguration();
    // Gives the toolbar the chance to be redrawn before the message box appears.
    QCoreApplication::processEvents();
    ui::showMessage(QStringLiteral("Registry Configurations Saved Successfully"), ui::Buttons::Ok,
                    ui::Icon::Information);
    close();
}

} // namespace core
