#include "restorewindow.h"

#include "passworddialog.h"
#include "platform/ui/messagebox.h"
#include "windowhelpers.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QVBoxLayout>

namespace backup {

namespace {

constexpr int kPathRole = Qt::UserRole;

// The roots the drive list offers: the system's drives and the mounted volumes.
QStringList driveRoots()
{
    QStringList roots;
    for (const QFileInfo& drive : QDir::drives())
        roots << drive.absoluteFilePath();
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && QFileInfo(volume.rootPath()).isDir())
            roots << QDir::fromNativeSeparators(volume.rootPath());
    for (QString& root : roots)
        if (!root.endsWith('/'))
            root += '/';
    roots.removeDuplicates();
    roots.sort(Qt::CaseInsensitive);
    return roots;
}

// The drive a folder is on: the longest root it lies under.
QString driveOf(const QString& folder, const QStringList& roots)
{
    const QString path = QDir::fromNativeSeparators(folder) + '/';
    QString best;
    for (const QString& root : roots)
        if (path.startsWith(root, Qt::CaseInsensitive) && root.size() > best.size())
            best = root;
    return best;
}

} // namespace

RestoreWindow::RestoreWindow(ProgramConnection program, QWidget* parent)
    : QWidget(parent), m_program(std::move(program)), m_drive(new QComboBox(this)),
      m_pattern(new QLineEdit(QStringLiteral("*.Bak*"), this)), m_folders(new QListWidget(this)),
      m_files(new QListWidget(this)), m_restore(new QPushButton(QStringLiteral("&Restore"), this)),
      m_close(new QPushButton(QStringLiteral("&Close"), this))
{
    setObjectName(QStringLiteral("frm_RestoreDB"));
    setWindowTitle(QStringLiteral("* Restore Database Utility *"));

    m_drive->setObjectName(QStringLiteral("Drive"));
    m_pattern->setObjectName(QStringLiteral("txt_extension"));
    m_pattern->setMaxLength(20);
    m_folders->setObjectName(QStringLiteral("Dir"));
    m_files->setObjectName(QStringLiteral("File"));
    m_restore->setObjectName(QStringLiteral("cmd_Restore"));
    m_close->setObjectName(QStringLiteral("cmd_Close"));
    for (QListWidget* list : {m_folders, m_files}) {
        list->setMinimumSize(240, 200);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
    }

    auto* lists = new QGridLayout;
    auto* driveLabel = new QLabel(QStringLiteral("Drives :"), this);
    auto* patternLabel = new QLabel(QStringLiteral("Filter Files:"), this);
    auto* folderLabel = new QLabel(QStringLiteral("Folders &and Sub Folders  :"), this);
    auto* fileLabel = new QLabel(QStringLiteral("Select File :"), this);
    driveLabel->setBuddy(m_drive);
    patternLabel->setBuddy(m_pattern);
    folderLabel->setBuddy(m_folders);
    fileLabel->setBuddy(m_files);
    lists->addWidget(driveLabel, 0, 0);
    lists->addWidget(m_drive, 1, 0);
    lists->addWidget(patternLabel, 0, 1);
    lists->addWidget(m_pattern, 1, 1);
    lists->addWidget(folderLabel, 2, 0);
    lists->addWidget(m_folders, 3, 0);
    lists->addWidget(fileLabel, 2, 1);
    lists->addWidget(m_files, 3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_restore);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_pattern, &QLineEdit::textChanged, this, &RestoreWindow::applyPattern);
    connect(m_folders, &QListWidget::itemActivated, this, &RestoreWindow::folderActivated);
    connect(m_restore, &QPushButton::clicked, this, &RestoreWindow::restoreClicked);
    connect(m_close, &QPushButton::clicked, this, [this] { closeScreen(this); });

    // The lists start on the process's current drive and folder.
    fillDrives();
    setFolder(QDir::currentPath());
    connect(m_drive, &QComboBox::activated, this, &RestoreWindow::driveChosen);
}

void RestoreWindow::fillDrives()
{
    m_drive->clear();
    for (const QString& root : driveRoots())
        m_drive->addItem(QDir::toNativeSeparators(root), root);
}

void RestoreWindow::driveChosen(int index)
{
    const QString root = m_drive->itemData(index).toString();
    if (!QStorageInfo(root).isReady() || !QDir(root).isReadable()) {
        ui::showMessage(
            QStringLiteral("The drive %1 is not ready.").arg(QDir::toNativeSeparators(root)),
            ui::Buttons::Ok, ui::Icon::Information);
        setFolder(m_folder); // back on the drive of the folder shown
        return;
    }
    setFolder(m_folderOnDrive.value(root, root));
}

void RestoreWindow::setFolder(const QString& folder)
{
    m_folder = QDir::cleanPath(QDir(folder).absolutePath());
    const QStringList roots = driveRoots();
    const QString drive = driveOf(m_folder, roots);
    m_folderOnDrive.insert(drive, m_folder);
    const int index = m_drive->findData(drive);
    if (index >= 0)
        m_drive->setCurrentIndex(index);
    fillFolders();
    applyPattern();
}

// As a folder list shows it: the path from the drive's root down to the chosen folder, then
// the chosen folder's own sub-folders, one step further in.
void RestoreWindow::fillFolders()
{
    m_folders->clear();
    QStringList chain;
    for (QDir dir(m_folder);;) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    auto add = [&](const QString& path, int depth, const QIcon& icon) {
        const QString name =
            QDir(path).isRoot() ? QDir::toNativeSeparators(path) : QFileInfo(path).fileName();
        auto* item = new QListWidgetItem(icon, QString(depth * 2, ' ') + name, m_folders);
        item->setData(kPathRole, path);
        return item;
    };
    for (int i = 0; i < chain.size(); ++i) {
        QListWidgetItem* item = add(chain[i], i, open);
        if (i == chain.size() - 1)
            m_folders->setCurrentItem(item);
    }
    QStringList subfolders =
        QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : subfolders)
        add(QDir(m_folder).filePath(name), int(chain.size()), closed);
}

void RestoreWindow::folderActivated(QListWidgetItem* item)
{
    setFolder(item->data(kPathRole).toString());
}

// Every change of the pattern box reads the file list again at once.
void RestoreWindow::applyPattern()
{
    m_files->clear();
    const QString pattern = m_pattern->text();
    const QStringList names = QDir(m_folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names)
        if (matchesPattern(name, pattern))
            m_files->addItem(name);
}

QString RestoreWindow::backupPath() const
{
    const QListWidgetItem* item = m_files->currentItem();
    if (!item || !item->isSelected())
        return QString();
    return QDir(m_folder).filePath(item->text());
}

void RestoreWindow::restoreClicked()
{
    const QString path = backupPath();
    if (path.isEmpty()) {
        ui::showMessage(QStringLiteral("Please Select Backup File to Restore."), ui::Buttons::Ok,
                        ui::Icon::Information, QStringLiteral("Backup Validation"));
        return;
    }
    const std::optional<QString> password = mediaPasswordFor(
        this, QStringLiteral("Please type the media password that the backups were written "
                             "with. It is kept for this workstation's backups and restores."));
    if (!password)
        return;

    ButtonsDisabled busy({m_restore, m_close});
    try {
        db::Connection database = m_program.current();
        restoreDatabase(database, path, *password, m_program.reconnect);
    } catch (const std::exception& e) {
        const auto* failure = dynamic_cast<const Error*>(&e);
        ui::showMessage(QStringLiteral("Error# %1\n\n%2")
                            .arg(failure ? failure->number() : 0)
                            .arg(failure ? failure->message() : QString::fromStdString(e.what())),
                        ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Restore Error"));
        reconnect();
        return;
    }
    ui::showMessage(QStringLiteral("Restore Operation was Successful"), ui::Buttons::Ok,
                    ui::Icon::Information, QStringLiteral("Restore Database"));
    closeScreen(this);
}

// The connection works on the program's database again, whatever happened.
void RestoreWindow::reconnect()
{
    try {
        db::Connection database = m_program.current();
        ensureOpen(database, m_program.reconnect);
    } catch (const std::exception& e) {
        showUnexpectedError(e);
    }
}

void RestoreWindow::closeEvent(QCloseEvent* event)
{
    reconnect();
    event->accept();
}

} // namespace backup
