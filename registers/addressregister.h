#pragma once

#include "registerscreen.h"
#include "storedpicture.h"

#include <QByteArray>
#include <memory>

class QPushButton;

namespace ui {
class PictureBox;
}

namespace registers {

// frm_AddressInfo: the hospital addresses. The remarks are typed in Urdu, and each address
// keeps a footer picture (FooterImage) that the prescriptions print. A chosen picture's bytes
// are read when it is chosen and written by the save that follows, exactly as they were on
// disk; a save without a new choice keeps the stored picture.
class AddressRegister : public RegisterScreen
{
    Q_OBJECT

public:
    // Made by the registers' table, which gives the spec its screen name.
    explicit AddressRegister(RegisterSpec spec, QWidget* parent = nullptr);
    // The register's spec, without its screen name.
    static RegisterSpec registerSpec();

    // The bytes of the picture chosen during this New or Edit; empty when none was.
    QByteArray chosenPicture() const { return m_footer->chosen(); }

protected:
    QWidget* createRemarksBox() override;
    void addTrailingFields() override;
    QList<QWidget*> afterGridTabControls() const override;
    QList<QWidget*> entryControls() const override;
    void SetControls(int action) override;
    void showExtra(const db::Recordset& rs) override;
    void addExtraValues(QList<ColumnValue>& values, bool inserting) const override;
    void modeChanged(int mode) override;

private:
    ui::PictureBox* Pic_Footer = nullptr;
    QPushButton* cmd_BrowseF = nullptr;
    std::unique_ptr<StoredPicture> m_footer;
};

} // namespace registers
