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

// frm_DoctorInfo: the letterhead data of the clinic's doctors, English texts beside Urdu ones
// typed through the Urdu keyboard, and the letterhead's header and footer pictures. The code is
// handed out at New and never shown. Texts keep their line breaks. The letterhead doctor
// (DoctorID 1), whom every prescription names, is never deleted.
class DoctorRegister : public RegisterScreen
{
    Q_OBJECT

public:
    // Made by the registers' table, which gives the spec its screen name.
    explicit DoctorRegister(RegisterSpec spec, QWidget* parent = nullptr);
    ~DoctorRegister() override;
    // The register's spec, without its screen name.
    static RegisterSpec registerSpec();

protected:
    void addTrailingFields() override;
    void controlsBuilt() override;
    QList<QWidget*> trailingFieldTabControls() const override;
    QList<QWidget*> afterGridTabControls() const override;
    QList<QWidget*> entryControls() const override;
    void SetControls(int action) override;
    void showExtra(const db::Recordset& rs) override;
    void addExtraValues(QList<ColumnValue>& values, bool inserting) const override;
    void modeChanged(int mode) override;
    bool deleteRefused() override;

private:
    struct TextColumn
    {
        QString column;
        QWidget* box = nullptr;
    };
    void addTextRow(const QString& column, const QString& label, qreal urduPointSize);
    ui::PictureBox* addPicture(QWidget* frame, const QString& name);
    void pairFields();

    QList<TextColumn> m_texts;
    QPushButton* cmd_BrowseH = nullptr;
    QPushButton* cmd_BrowseF = nullptr;
    std::unique_ptr<StoredPicture> m_header;
    std::unique_ptr<StoredPicture> m_footer;
};

} // namespace registers
