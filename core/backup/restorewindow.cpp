/*
 * Lets the user browse to a backup file and restores the program's database from it. Folder
 * changes go through setFolder, which stores m_folder and then brings the drive box, path box,
 * folder list and file list into line with it. The restore button takes the selected file through
 * confirmRestore, finds a password and hands both to restoreWith, whose Outcome decides whether to
 * ask for another password. A failed restore and the closing of the window both end in reconnect,
 * so that the program gets a working connection back.
 */
#include "restorewindow.h"

#include "passworddialog.h"
#include "platform/db/values.h"
#include "platform/ui/messagebox.h"
#include "windowhelpers.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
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

// The list item slot for a folder's full path: fillFolders writes it and folderActivated reads it,
// because the visible label is only an indented name.
constexpr int kPathRole = Qt::UserRole;

// The roots the drive list offers: the system's drives and the mounted volumes.
QStringList driveRoots()
{
    // The two sources overlap, on Linux at least in "/", so duplicates have to go. That works only
    // after the separators and the closing slash are made uniform, since removeDuplicates compares
    // the plain text.
    QStringList roots;
    for (const QFileInfo& drive : QDir::drives())
        roots << drive.absoluteFilePath();
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && QFileInfo(volume.rootPath()).isDir())
            roots << QDir::fromNativeSeparators(volume.rootPath());
    // The closing slash makes a root match whole folder names in driveOf: "/media/usb/" is no
    // prefix of "/media/usb2/", whereas "/media/usb" would be.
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
    // The added slash lets a folder that is itself a root match. "/media/usb" becomes
    // "/media/usb/", which starts with both "/" and "/media/usb/"; the second is longer and wins.
    // When no root matches, the result stays empty.
    const QString path = QDir::fromNativeSeparators(folder) + '/';
    QString best;
    for (const QString& root : roots)
        if (path.startsWith(root, Qt::CaseInsensitive) && root.size() > best.size())
            best = root;
    return best;
}

// The folder where the program writes its backups, or the nearest folder above it that
// exists (no backup has been taken yet).
QString startFolder(const db::Connection& connection)
{
    QDir folder(backupFolder(connection));
    while (!folder.exists() && folder.cdUp()) {
    }
    return folder.absolutePath();
}

} // namespace

RestoreWindow::RestoreWindow(ProgramConnection program, QWidget* parent)
    : QWidget(parent), m_program(std::move(program)), m_drive(new QComboBox(this)),
      m_path(new QLineEdit(this)), m_pattern(new QLineEdit(QStringLiteral("*.Bak*"), this)),
      m_folders(new QListWidget(this)), m_files(new QListWidget(this)),
      m_restore(new QPushButton(QStringLiteral("&Restore"), this)),
      m_close(new QPushButton(QStringLiteral("&Close"), this))
{
    setObjectName(QStringLiteral("frm_RestoreDB"));
    setWindowTitle(QStringLiteral("* Restore Database Utility *"));
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_drive->setObjectName(QStringLiteral("Drive"));
    m_path->setObjectName(QStringLiteral("txt_Path"));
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
    auto* pathLabel = new QLabel(QStringLiteral("&Path :"), this);
    pathLabel->setBuddy(m_path);
    lists->addWidget(pathLabel, 4, 0, 1, 2);
    lists->addWidget(m_path, 5, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_restore);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(buttons);
    // The window keeps the size its layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_pattern, &QLineEdit::textChanged, this, &RestoreWindow::applyPattern);
    connect(m_path, &QLineEdit::returnPressed, this, &RestoreWindow::pathEntered);
    connect(m_folders, &QListWidget::itemActivated, this, &RestoreWindow::folderActivated);
    connect(m_restore, &QPushButton::clicked, this, &RestoreWindow::restoreClicked);
    connect(m_close, &QPushButton::clicked, this, [this] { closeScreen(this); });

    // The drive box must be filled before setFolder runs, because setFolder looks up the folder's
    // drive among its entries.
    fillDrives();
    // When the backup folder cannot be found out, the error is shown and the window still opens,
    // on the process's working directory.
    QString start = QDir::currentPath();
    try {
        start = startFolder(m_program.current());
    } catch (const std::exception& e) {
        showUnexpectedError(e);
    }
    setFolder(start);
    connect(m_drive, &QComboBox::activated, this, &RestoreWindow::driveChosen);
}

void RestoreWindow::fillDrives()
{
    m_drive->clear();
    // The label uses the system's separators, but the data keeps the exact text from driveRoots.
    // setFolder finds the entry by that data, so both must come from the same function.
    for (const QString& root : driveRoots())
        m_drive->addItem(QDir::toNativeSeparators(root), root);
}

void RestoreWindow::driveChosen(int index)
{
    // By now the box already shows the new drive, while m_folder still names the old folder. That
    // is why a drive that is not ready needs setFolder to turn the box back.
    const QString root = m_drive->itemData(index).toString();
    if (!QStorageInfo(root).isReady() || !QDir(root).isReadable()) {
        ui::showMessage(
            QStringLiteral("The drive %1 is not ready.").arg(QDir::toNativeSeparators(root)),
            ui::Buttons::Ok, ui::Icon::Information);
        setFolder(m_folder); // back on the drive of the folder shown
        return;
    }
    // Returns to the folder last shown on this drive during the life of the window, or to the
    // drive's root on the first visit.
    setFolder(m_folderOnDrive.value(root, root));
}

void RestoreWindow::setFolder(const QString& folder)
{
    // Made absolute and cleaned first, since the drive lookup, the folder chain and the file list
    // all build on m_folder. For example, "/srv/data/../old" is stored as "/srv/old".
    m_folder = QDir::cleanPath(QDir(folder).absolutePath());
    const QStringList roots = driveRoots();
    const QString drive = driveOf(m_folder, roots);
    m_folderOnDrive.insert(drive, m_folder);
    // The roots were read afresh above, but the box was filled when the window was made, so a
    // volume mounted since then is not found and the box stays as it is. Setting the index from
    // code does not emit activated, so driveChosen is not called from here.
    const int index = m_drive->findData(drive);
    if (index >= 0)
        m_drive->setCurrentIndex(index);
    m_path->setText(QDir::toNativeSeparators(m_folder));
    fillFolders();
    applyPattern();
}

// As a folder list shows it: the path from the drive's root down to the chosen folder, then
// the chosen folder's own sub-folders, one step further in.
void RestoreWindow::fillFolders()
{
    m_folders->clear();
    // Climbs from the chosen folder and prepends each step, so the root ends up first. "/srv/data"
    // gives "/", "/srv", "/srv/data" at depths 0, 1 and 2; its sub-folders then get depth 3, an
    // indent of six spaces.
    QStringList chain;
    for (QDir dir(m_folder);;) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    auto add = [&](const QString& path, int depth, const QIcon& icon) {
        // A root has no file name, so its whole path serves as the label.
        const QString name =
            QDir(path).isRoot() ? QDir::toNativeSeparators(path) : QFileInfo(path).fileName();
        // Passing the list to the constructor appends the item and gives the list ownership, so
        // the order of the calls to add is the order shown.
        auto* item = new QListWidgetItem(icon, QString(depth * 2, ' ') + name, m_folders);
        item->setData(kPathRole, path);
        return item;
    };
    for (int i = 0; i < chain.size(); ++i) {
        QListWidgetItem* item = add(chain[i], i, open);
        if (i == chain.size() - 1)
            m_folders->setCurrentItem(item);
    }
    // Hidden folders too: the backup folder may lie under one (~/.local/share).
    QStringList subfolders = QDir(m_folder).entryList(
        QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : subfolders)
        add(QDir(m_folder).filePath(name), int(chain.size()), closed);
}

void RestoreWindow::folderActivated(QListWidgetItem* item)
{
    // toString gives a string of its own, which matters because setFolder clears the list and so
    // deletes the item that was activated.
    setFolder(item->data(kPathRole).toString());
}

// Every change of the pattern box reads the file list again at once.
void RestoreWindow::applyPattern()
{
    // Clearing also drops the selection, so after a change of folder or pattern backupPath is
    // empty until a file is chosen again.
    m_files->clear();
    const QString pattern = m_pattern->text();
    const QStringList names = QDir(m_folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names)
        if (matchesPattern(name, pattern))
            m_files->addItem(name);
}

// A typed folder is opened; a typed file is chosen in its folder. A relative path starts
// from the folder shown.
void RestoreWindow::pathEntered()
{
    const QString typed = QDir::fromNativeSeparators(m_path->text().trimmed());
    // An absolute path ignores the folder given here; "../old" typed while "/srv/data" is shown
    // means "/srv/old".
    const QFileInfo path(QDir(m_folder), typed);
    if (typed.isEmpty() || !path.exists()) {
        ui::showMessage(QStringLiteral("The path \"%1\" cannot be found.").arg(m_path->text()),
                        ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    if (path.isDir()) {
        setFolder(path.absoluteFilePath());
        return;
    }
    // The folder has to be opened first: this refills the file list through the filter, and the
    // typed file is then looked up there. If the filter hides it, the folder stays open with no
    // file selected.
    setFolder(path.absolutePath());
    const QList<QListWidgetItem*> found = m_files->findItems(path.fileName(), Qt::MatchExactly);
    if (found.isEmpty()) {
        ui::showMessage(QStringLiteral("The file \"%1\" does not match the filter \"%2\".")
                            .arg(path.fileName(), m_pattern->text()),
                        ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    m_files->setCurrentItem(found.first());
    m_files->setFocus();
}

QString RestoreWindow::backupPath() const
{
    const QListWidgetItem* item = m_files->currentItem();
    // A list can have a current item that is not selected. Only a highlighted file counts, so that
    // nothing is restored that the user does not see as chosen.
    if (!item || !item->isSelected())
        return QString();
    return QDir(m_folder).filePath(item->text());
}

void RestoreWindow::restoreClicked()
{
    // Read once, before the questions, so that later tries with another password use the same file
    // and need no second confirmation.
    const QString path = backupPath();
    if (path.isEmpty()) {
        ui::showMessage(QStringLiteral("Please Select Backup File to Restore."), ui::Buttons::Ok,
                        ui::Icon::Information, QStringLiteral("Backup Validation"));
        return;
    }
    if (!confirmRestore(path))
        return;
    // A kept password is tried without asking. The user is asked at once only when none is kept.
    const QString kept = mediaPassword();
    std::optional<QString> password =
        !kept.isEmpty()
            ? kept
            : askMediaPassword(this,
                               withKeepingNote(QStringLiteral("Please type the media password "
                                                              "that the backup was written "
                                                              "with.")),
                               MediaPasswordDialog::Confirm::No);
    ButtonsDisabled busy({m_restore, m_close});
    // Only a wrong password leads to another question. Cancelling leaves the optional empty and
    // ends the loop, as do success and any other failure, which restoreWith has already reported.
    while (password && restoreWith(path, *password) == Outcome::WrongPassword)
        password = askMediaPassword(
            this,
            withKeepingNote(QStringLiteral("The media password does not open this backup. Please "
                                           "type the password it was written with; it is kept "
                                           "for this workstation once it has opened the "
                                           "backup.")),
            MediaPasswordDialog::Confirm::No);
}

// A restore replaces all data entered since the backup: the user says so first, naming the
// file and its date; Enter and Esc keep the current data.
bool RestoreWindow::confirmRestore(const QString& path)
{
    // Looked up before the question because the text names this folder. If the lookup fails the
    // answer is no, and the restore does not start.
    QString folder;
    try {
        folder = QDir::toNativeSeparators(backupFolder(m_program.current()));
    } catch (const std::exception& e) {
        showUnexpectedError(e);
        return false;
    }
    // The date shown is the file's last modification time, not something read from inside the
    // backup.
    const QDateTime written = QFileInfo(path).lastModified();
    ui::Message question;
    question.text =
        QStringLiteral("Restore the backup \"%1\" of %2?\n\nThe current data will be replaced "
                       "by the data of this backup: whatever was entered since then will be "
                       "gone. The current data is first kept as a backup in the folder \"%3\", "
                       "so that the restore can be undone by restoring that file.")
            .arg(QDir::toNativeSeparators(path),
                 db::displayDate(written.date()) + ' ' + written.toString(QStringLiteral("HH:mm")),
                 folder);
    question.title = QStringLiteral("Restore Database");
    question.icon = ui::Icon::Question;
    question.buttons = ui::Buttons::YesNo;
    question.defaultButton = ui::Answer::No;
    return ui::showMessage(question) == ui::Answer::Yes;
}

// One try with a password. A password that opens the backup is kept, even when the restore
// then fails for another reason; one that does not is never kept.
RestoreWindow::Outcome RestoreWindow::restoreWith(const QString& path, const QString& password)
{
    // Set by the callback given to restoreDatabase. It lives outside the try block so that the
    // catch branch can still tell whether the password had opened the backup.
    bool opened = false;
    const auto keepIfOpened = [&] {
        // The comparison avoids storing again a password that is already the kept one.
        if (opened && password != mediaPassword())
            setMediaPassword(password);
    };
    QString safetyCopy;
    try {
        db::Connection database = m_program.current();
        safetyCopy =
            restoreDatabase(database, path, password, m_program.reconnect, [&] { opened = true; });
    } catch (const std::exception& e) {
        keepIfOpened();
        // An exception of another type is shown with number 0 and its what() text, and counts as
        // Failed, so it never leads to a new password question.
        const auto* failure = dynamic_cast<const Error*>(&e);
        ui::showMessage(QStringLiteral("Error# %1\n\n%2")
                            .arg(failure ? failure->number() : 0)
                            .arg(failure ? failure->message() : QString::fromStdString(e.what())),
                        ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Restore Error"));
        // Done before returning, because after a wrong password restoreClicked may try again and
        // needs a usable connection.
        reconnect();
        return failure && failure->code() == Error::Code::WrongPassword ? Outcome::WrongPassword
                                                                        : Outcome::Failed;
    }
    keepIfOpened();
    ui::showMessage(QStringLiteral("Restore Operation was Successful\n\nThe data it replaced was "
                                   "kept in \"%1\"; restoring that file undoes this restore.")
                        .arg(QDir::toNativeSeparators(safetyCopy)),
                    ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Restore Database"));
    closeScreen(this);
    // The callback is optional, and an empty std::function would throw when called.
    if (m_program.restored)
        m_program.restored();
    return Outcome::Restored;
}

// The connection works on the program's database again, whatever happened.
void RestoreWindow::reconnect()
{
    // Errors are shown and go no further, so a failed reconnection neither changes the outcome
    // restoreWith returns nor keeps the window from closing.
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
