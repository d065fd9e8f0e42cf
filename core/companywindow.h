#pragma once

#include "childscreen.h"

#include <QStringList>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace core {

// frmCompanyInfo: the clinic's name, report footer and contact person, the one CompanyInfo
// row. The first save adds the row; later saves change it, unless another workstation
// changed it meanwhile (then the window shows the row as it now is).
class CompanyInfoWindow : public ChildScreen
{
    Q_OBJECT
public:
    CompanyInfoWindow();
    // The boxes are open while a profile is entered or edited.
    bool holdsEntry() const override;

protected:
    // Esc is the Close button's.
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Profile
    {
        QString companyName;
        QString contactName;
        QString footer;
    };
    void OpenProfile();
    void ShowProfile();
    void EnableProfileBoxes(bool enable);
    bool ValidateProfile();
    void save();
    void edit();
    // False when another workstation changed the row since it was read.
    bool writeProfile(const Profile& profile);

    std::optional<Profile> m_row; // the row as read, or none
    QPlainTextEdit* m_companyName;
    QPlainTextEdit* m_footer;
    QLineEdit* m_contact;
    QPushButton* m_new;
    QPushButton* m_edit;
    QPushButton* m_close;
};

} // namespace core
