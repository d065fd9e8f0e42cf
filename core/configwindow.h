#pragma once

#include "childscreen.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace core {

// frm_ApplicationConfiguration: edits the one AppConfig row and reloads the settings after
// each save.
class ApplicationConfigurationWindow : public ChildScreen
{
    Q_OBJECT
public:
    ApplicationConfigurationWindow();
    void activated() override;
    void FillCombo();

protected:
    // The key filters of the lists and the backup alias; the margin boxes are numeric boxes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitSettingsScreen();
    void LoadSettings();
    void SaveSettings();
    bool ApplySettings();

    bool m_initialised = false;
    QTabWidget* m_tabs;
    QLineEdit* m_backupAlias;
    QComboBox* m_voucher;
    QComboBox* m_printStyle;
    QLineEdit* m_topMargin;
    QLineEdit* m_botMargin;
    QPushButton* m_ok;
    QPushButton* m_close;
    QPushButton* m_apply;
};

} // namespace core
