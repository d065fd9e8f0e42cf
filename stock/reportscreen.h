#pragma once

#include "core/childscreen.h"
#include "core/printing/protocol.h"
#include "core/services/lookups.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace report {
class Viewer;
}
namespace ui {
class DataCombo;
class DateBox;
} // namespace ui
namespace vouchers {
class CodeListPairing;
}

namespace stock {

// The one shape of every report screen: a maximised child window with a filter frame across
// its top (the filters, then Show above Close at its right end) and a viewer of its own below.
// The user narrows the report with the filters and presses Show; the screen runs one statement,
// binds its rows to a design and shows it in the viewer. A report screen writes nothing.
//
// A report is a small class on this template: it adds its filters in its order, fills them at
// the first activation (InitReportFilters) and describes its report (job()); the template keeps
// the pick-list rules, the product cascade, the date rule, Show, the criteria line, resize and
// unload.
class ReportScreen : public core::ChildScreen
{
    Q_OBJECT

public:
    struct Spec
    {
        QString caption; // with its leading blanks; the heading is the same text trimmed
        bool dates = true;
        QStringList styles; // none: no style list
        int wideScreenZoom = 100;
    };

    QPushButton* cmd_Show = nullptr;
    QPushButton* cmd_Close = nullptr;
    report::Viewer* CRViewer = nullptr;

    void activated() override;
    // Show, as its button runs it; false when nothing was shown (a refused check, a failure).
    bool ShowReport();
    // The criteria text of formula 2, from the set filters in the report's order and the dates.
    QString CriteriaLine() const;
    bool formShown() const { return m_formShown; }

protected:
    explicit ReportScreen(const Spec& spec, QWidget* parent = nullptr);

    // ---- What each report fills in ----

    // Fills the lists and sets the defaults, once, at the first activation.
    virtual void InitReportFilters() = 0;
    // The report of the current filters: design, title, query and formulas.
    virtual printing::ScreenReport job() = 0;
    // A check before Show runs; false stops it (the report shown before stays).
    virtual bool checkBeforeShow() { return true; }

    // ---- Filters ----

    // Places a control with its label (none when empty) in the filter frame, in tab order.
    void addFilter(const QString& label, QWidget* control, int row, int column, int span = 1);
    // A pick list; search, when given, is opened by F1 or by Enter while no row is chosen.
    ui::DataCombo* addPickList(const QString& name, const QString& label, int row, int column,
                               std::function<QVariant()> search = {});
    // The group, category, code box and product filters with their cascade; productSource is
    // the table or view the product list reads ("ProductsInfo" or "vw_ProductsInfo").
    void addProductFilters(const QString& productSource);
    // The code box (labelled "Product :") and the product list beside it, without group or
    // category, mirroring each other as in the cascade.
    void addProductList(const QString& productSource, int row, int column);
    QCheckBox* addCheck(const QString& name, const QString& caption, int row, int column);
    QComboBox* addChoice(const QString& name, const QString& label, const QStringList& items,
                         int row, int column);
    // A filter of the criteria line, in the order of the calls.
    void addCriteria(const QString& label, ui::DataCombo* list);
    // A piece of the criteria line that is no pick list (a fixed choice); no text adds nothing.
    void addCriteria(std::function<std::optional<QString>()> piece);
    // Places the dates among the criteria pieces; without it they come last.
    void addPeriodCriteria();

    // Fills a list from a statement; chooseFirst chooses its first row as well.
    void fillList(ui::DataCombo* list, const QString& sql, const QString& listField,
                  const QString& keyField, bool chooseFirst = false,
                  const QVariantList& params = {});
    // Makes a list read its rows as the user types (and the row a search list chooses), never a
    // whole table: for lists over tables that grow with the clinic.
    void fillOnDemand(ui::DataCombo* list, services::TypedPickList::Source source);
    void FillGroups(bool chooseFirst = false);
    void FillCategories();
    void PopulateProducts();

    // The key of a list's chosen row, or nothing.
    static std::optional<int> chosenKey(const ui::DataCombo* list);
    // The chosen group, category and product, as the stock rule takes them.
    std::optional<int> groupKey() const { return chosenKey(dbc_Group); }
    std::optional<int> categoryKey() const { return chosenKey(dbc_Category); }
    std::optional<int> productKey() const { return chosenKey(dbc_Product); }

    QDate fromDate() const;
    QDate toDate() const;
    void setDates(const QDate& from, const QDate& to);
    int styleIndex() const;

    static db::Connection connection();
    static QDate today();
    static QDate firstVoucherDate();

    ui::DataCombo* dbc_Group = nullptr;
    ui::DataCombo* dbc_Category = nullptr;
    ui::DataCombo* dbc_Product = nullptr;
    QLineEdit* txt_PCode = nullptr;
    QComboBox* Cbo_Style = nullptr;
    ui::DateBox* dtp_From = nullptr;
    ui::DateBox* dtp_To = nullptr;

    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void groupChanged();
    void categoryChanged();
    void productChanged();
    void fromChanged();
    // Chooses the row a search list found, also in a list filled on demand.
    void chooseFound(ui::DataCombo* list, const QVariant& key);

    Spec m_spec;
    QString m_productSource;
    QFrame* m_frame = nullptr;
    QGridLayout* m_filters = nullptr;
    QList<QWidget*> m_tabOrder;
    QList<std::function<void(printing::CriteriaLine&)>> m_criteria;
    bool m_periodPlaced = false;
    bool m_formShown = false;
    vouchers::CodeListPairing* m_productCode = nullptr;
    std::map<ui::DataCombo*, std::unique_ptr<services::TypedPickList>> m_onDemand;
};

} // namespace stock
