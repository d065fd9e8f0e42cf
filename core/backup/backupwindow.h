#pragma once

#include "screens.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace backup {

// frm_BackUpDB: a full backup of the database to the device named in the settings.
class BackupWindow : public QWidget
{
    Q_OBJECT

public:
    explicit BackupWindow(ProgramConnection program, QWidget* parent = nullptr);

    // Backs the database up to the device shown and reports success. A failure is reported
    // too, and false returned: the window then stays open.
    bool startBackUp(db::Connection& database, const QString& password);

    QString statusText() const;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void loadBackupDevice();
    void okClicked();
    void setStatus(const QString& text);
    void closeWindow();

    ProgramConnection m_program;
    QComboBox* m_device;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QLabel* m_status;
};

} // namespace backup
