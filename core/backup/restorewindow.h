#pragma once

#include "screens.h"

#include <QHash>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace backup {

// frm_RestoreDB: the user picks a backup file in the drive, folder and file lists and the
// database is replaced by it.
class RestoreWindow : public QWidget
{
    Q_OBJECT

public:
    explicit RestoreWindow(ProgramConnection program, QWidget* parent = nullptr);

    // Points the folder and file lists at a folder, as choosing it in the folder list does.
    // The lists start in the folder where the program writes its backups.
    void setFolder(const QString& folder);
    QString folder() const { return m_folder; }
    // The chosen file in the chosen folder; empty when no file is chosen.
    QString backupPath() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fillDrives();
    void driveChosen(int index);
    void fillFolders();
    void folderActivated(QListWidgetItem* item);
    void applyPattern();
    void pathEntered();
    void restoreClicked();
    bool confirmRestore(const QString& path);
    enum class Outcome
    {
        Restored,
        WrongPassword,
        Failed
    };
    Outcome restoreWith(const QString& path, const QString& password);
    void reconnect();

    ProgramConnection m_program;
    QString m_folder;
    QHash<QString, QString> m_folderOnDrive; // each drive's current folder, as a drive keeps
    QComboBox* m_drive;
    QLineEdit* m_path; // the folder shown; the user may type a folder or a file
    QLineEdit* m_pattern;
    QListWidget* m_folders;
    QListWidget* m_files;
    QPushButton* m_restore;
    QPushButton* m_close;
};

} // namespace backup
