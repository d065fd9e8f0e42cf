#include "searchdialog.h"

#include "platform/ui/messagebox.h"
#include "platform/ui/twips.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace search {

RowsModel::RowsModel(const db::Recordset& rows, const QVector<Column>& columns, int findColumn,
                     QObject* parent)
    : QAbstractTableModel(parent), m_rows(rows.clone()), m_columns(columns),
      m_findColumn(findColumn)
{
    for (const Column& c : columns)
        m_fields << m_rows.columnIndex(c.field);
}

void RowsModel::setRows(const db::Recordset& rows)
{
    beginResetModel();
    m_rows = rows.clone();
    for (int c = 0; c < m_columns.size(); ++c)
        m_fields[c] = m_rows.columnIndex(m_columns[c].field);
    m_folded.clear();
    m_all = true;
    m_listed.clear();
    endResetModel();
    const QString text = m_lastText;
    m_lastText.clear();
    if (!text.isEmpty())
        find(text, m_lastBeginsWith);
}

int RowsModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_all ? m_rows.recordCount() : int(m_listed.size());
}

int RowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    m_rows.setPosition(sourceRow(index.row()));
    const QVariant value = m_rows.value(m_fields[index.column()]);
    return value.isNull() ? QVariant(QString()) : value;
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_columns.value(section).caption;
    return {};
}

int RowsModel::sourceRow(int row) const
{
    return m_all ? row : m_listed.value(row, -1);
}

const QString& RowsModel::folded(int sourceRow) const
{
    if (m_folded.isEmpty() && m_rows.recordCount() > 0) {
        m_folded.reserve(m_rows.recordCount());
        for (int r = 0; r < m_rows.recordCount(); ++r) {
            m_rows.setPosition(r);
            m_folded << m_rows.value(m_findColumn).toString().toCaseFolded();
        }
    }
    return m_folded[sourceRow];
}

void RowsModel::find(const QString& text, bool beginsWith)
{
    const QString wanted = text.toCaseFolded();
    QVector<int> listed;
    if (!wanted.isEmpty()) {
        // A longer text finds a part of what the shorter one found: search only those rows.
        const bool narrowing = !m_all && beginsWith == m_lastBeginsWith &&
                               wanted.startsWith(m_lastText) && !m_lastText.isEmpty();
        const int count = narrowing ? int(m_listed.size()) : m_rows.recordCount();
        for (int i = 0; i < count; ++i) {
            const int row = narrowing ? m_listed[i] : i;
            const QString& value = folded(row);
            if (beginsWith ? value.startsWith(wanted) : value.contains(wanted))
                listed << row;
        }
    }
    beginResetModel();
    m_all = wanted.isEmpty();
    m_listed = std::move(listed);
    m_lastText = wanted;
    m_lastBeginsWith = beginsWith;
    endResetModel();
}

SearchDialog::SearchDialog(const SearchList& list, const db::Recordset& rows, QWidget* parent)
    : QDialog(parent), m_rows(rows), m_returnField(list.returnField()),
      m_beginsWith(list.searchType() != 2)
{
    setObjectName(QStringLiteral("SearchList"));
    setWindowTitle(list.title());
    setModal(true);
    resize(ui::twipsToPixels(list.windowWidth()), ui::twipsToPixels(list.windowHeight()));
    setFont(list.font());

    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("txt_Find"));
    m_find->installEventFilter(this);

    const int findColumn = rows.columnIndex(list.findField());
    m_model = new RowsModel(rows, list.columns(), findColumn, this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("lst_Rows"));
    m_view->setModel(m_model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setTabKeyNavigation(false);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    // Fixed row heights: a long list never measures its rows.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->horizontalHeader()->setSectionsClickable(false);
    m_view->horizontalHeader()->setHighlightSections(false);
    sizeColumns(list.columns());
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this] { choose(); });
    connect(m_find, &QLineEdit::textChanged, this, &SearchDialog::find);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_find);
    layout->addWidget(m_view, 1);

    if (m_model->rowCount() > 0)
        m_view->setCurrentIndex(m_model->index(0, 0));
    m_find->setFocus();
}

void SearchDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Where nothing is painted (no screen), the rest comes all the same.
    if (m_fetchRest)
        QTimer::singleShot(200, this, &SearchDialog::fetchRest);
}

void SearchDialog::fetchRest()
{
    if (!m_fetchRest)
        return;
    const auto fetch = std::move(m_fetchRest);
    m_fetchRest = nullptr;
    const QModelIndex current = m_view->currentIndex();
    QVariant currentKey;
    if (current.isValid()) {
        m_rows.setPosition(m_model->sourceRow(current.row()));
        currentKey = m_rows.value(m_returnField);
    }
    try {
        m_rows = fetch();
    } catch (const db::Error& error) {
        // The first page stays listed.
        ui::showMessage(error.message(), ui::Buttons::Ok, ui::Icon::Critical,
                        QStringLiteral("Error occured"));
        return;
    }
    m_model->setRows(m_rows);
    // The row the user was on stays current (a list without an order may come back in
    // another one).
    const int column = current.isValid() ? current.column() : 0;
    for (int r = 0; currentKey.isValid() && r < m_model->rowCount(); ++r) {
        m_rows.setPosition(m_model->sourceRow(r));
        if (m_rows.value(m_returnField) == currentKey) {
            m_view->setCurrentIndex(m_model->index(r, column));
            return;
        }
    }
    if (m_model->rowCount() > 0)
        m_view->setCurrentIndex(m_model->index(0, column));
}

void SearchDialog::find(const QString& text)
{
    fetchRest();
    m_model->find(text, m_beginsWith);
    if (m_model->rowCount() > 0) {
        m_view->setCurrentIndex(m_model->index(0, 0));
        m_view->scrollToTop();
    }
}

void SearchDialog::choose()
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return;
    m_chosen = m_model->sourceRow(current.row());
    accept();
}

// Each shown column is at least its designed width, and wide enough for its caption and the
// texts of the first rows, so a patient's phone number and address show whole in the list's
// font. Measuring stops after those rows: a long list opens as quickly as a short one.
void SearchDialog::sizeColumns(const QVector<Column>& columns)
{
    constexpr int kMeasuredRows = 200;
    const QFontMetrics cells(m_view->font());
    const QFontMetrics captions(m_view->horizontalHeader()->font());
    const int padding = 2 * m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
    const int rows = std::min(m_model->rowCount(), kMeasuredRows);
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].width <= 0) {
            m_view->setColumnHidden(c, true);
            continue;
        }
        int width = std::max(ui::twipsToPixels(columns[c].width),
                             captions.horizontalAdvance(columns[c].caption) + padding);
        for (int r = 0; r < rows; ++r)
            width = std::max(
                width, cells.horizontalAdvance(m_model->index(r, c).data().toString()) + padding);
        m_view->setColumnWidth(c, width);
    }
}

bool SearchDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Once the first page is painted, the rest is fetched.
    if (event->type() == QEvent::Paint && watched == m_view->viewport() && m_fetchRest)
        QTimer::singleShot(0, this, &SearchDialog::fetchRest);
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // A move may go past the first page.
    if (key->key() == Qt::Key_Down || key->key() == Qt::Key_PageDown || key->key() == Qt::Key_End)
        fetchRest();
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // The find box keeps the focus; the moves go to the list.
        if (watched == m_find) {
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
            QCoreApplication::sendEvent(m_view, &copy);
            return true;
        }
        return false;
    default:
        // Typing in the list goes on in the find box.
        if (watched == m_view && !key->text().isEmpty() && key->text()[0].isPrint()) {
            m_find->setFocus();
            m_find->insert(key->text());
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
}

} // namespace search
