#pragma once

#include "registerscreen.h"

namespace registers {

// frm_UnitsInformation: the product units. No code; each unit carries a scale size, typed in
// txt_Scale under the numeric key rule and required at save.
class UnitRegister : public RegisterScreen
{
    Q_OBJECT

public:
    // Made by the registers' table, which gives the spec its screen name.
    explicit UnitRegister(RegisterSpec spec, QWidget* parent = nullptr);
    // The register's spec, without its screen name.
    static RegisterSpec registerSpec();

protected:
    void addTrailingFields() override;
    QList<QWidget*> trailingFieldTabControls() const override;
    QList<QWidget*> entryControls() const override;
    void SetControls(int action) override;
    void showExtra(const db::Recordset& rs) override;
    void addExtraValues(QList<ColumnValue>& values, bool inserting) const override;
    bool validateExtra() override;

private:
    QLineEdit* txt_Scale = nullptr;
};

} // namespace registers
