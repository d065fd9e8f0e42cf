#pragma once

#include "childscreen.h"

#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;
class QStatusBar;

namespace core {

// frm_About: the program's title, version, and the company name and footer of the settings.
class AboutWindow : public ChildScreen
{
    Q_OBJECT
public:
    AboutWindow();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// frmTip: one line of TIPOFDAY.TXT from the program folder, chosen at random.
class TipWindow : public ChildScreen
{
    Q_OBJECT
public:
    TipWindow();
    bool LoadTips(const QString& path);
    void DisplayCurrentTip();
    QStringList tipList() const { return m_tips; }
    int tipIndex() const { return m_tipIndex; }
    static QString missingFileText();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PickRandomTip();

    QStringList m_tips; // TipList, numbered from 1
    int m_tipIndex = 0;
    QLabel* m_tipText;
    QCheckBox* m_showAtStartup;
};

// frm_RegistryConfigration: the per-user toolbar switch.
class RegistryConfigWindow : public ChildScreen
{
    Q_OBJECT
public:
    RegistryConfigWindow();
    void activated() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateData();

    QCheckBox* m_showMainToolBar;
    QCheckBox* m_showSideToolBar;
    QLabel* m_status;
};

} // namespace core
