#pragma once

#include "core/childscreen.h"
#include "core/printing/frm_reportviewer.h"

#include <QPointer>
#include <utility>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ui {
class DataCombo;
}

namespace stock {

// frm_StockOpening: the products' signed opening quantities of one group and category, shown
// split into an In and an Out column, typed through a box laid over the cell and saved together.
class frm_StockOpening : public core::ChildScreen
{
    Q_OBJECT
public:
    enum Mode
    {
        Browse = 0,
        Edit = 1
    };

    explicit frm_StockOpening(QWidget* parent = nullptr);

    ui::DataCombo* dbc_Group = nullptr;
    ui::DataCombo* dbc_Category = nullptr;
    QCheckBox* Chk_OrderBy = nullptr;
    QTableWidget* Grid = nullptr;
    QLineEdit* txt_Grid = nullptr;
    QPushButton* cmd_New = nullptr;
    QPushButton* cmd_Edit = nullptr;
    QPushButton* cmd_Print = nullptr;
    QPushButton* cmd_Close = nullptr;
    QLineEdit* txt_NetStockIn = nullptr;
    QLineEdit* txt_NetStockOut = nullptr;
    QLabel* stb_Message = nullptr;

    Mode mode() const { return m_mode; }
    // The preview window of the last print, when one opened.
    frm_ReportViewer* preview() const { return m_preview; }
    void activated() override;
    bool holdsEntry() const override { return m_mode != Browse; }

    // The signed opening of a row's two cells: In when above 0, else minus Out.
    static double joinOpening(const QString& in, const QString& out);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void firstActivation();
    void groupChanged();
    void LoadFilterLists();
    void FillGroupList();
    void FillCategoryList();
    void loadCategory();
    void FillOpeningGrid();
    void SumOpeningTotals();
    void SetButtons(Mode mode);
    void SetControls(int n);
    void BeginEdit();
    void SaveOpenings();
    void PrintOpenings();
    std::pair<QString, QString> listedGroupAndCategory() const;
    QString productRows(const QString& columns, const QString& source, QVariantList& params) const;
    void cancelOrClose();
    void PlaceCellEditor();
    void openEditorByKey();
    void commitCell();
    void moveEditor(int rowStep, int columnStep);
    void toUpdate();
    void locateProduct();
    bool editorKey(int key);

    Mode m_mode = Browse;
    bool m_activated = false;
    int m_recordCount = 0;
    QPointer<frm_ReportViewer> m_preview;
    QList<QVariant> m_loaded; // each row's opening as read, Null when never entered
};

} // namespace stock
