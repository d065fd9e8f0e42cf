#include "searchdialog.h"

#include "platform/ui/messagebox.h"
#include "platform/ui/twips.h"
#include "platform/ui/urdudelegate.h"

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

namespace {

// How long a stretch read in the background should take: the screen hears of the rows this
// often, and a new reading waits at most this long for the statement before it.
constexpr double kStretchMs = 25;

// The rest of the list from where reader stands, read over own a stretch at a time.
db::StretchReader stretchesOf(const ListReader& reader, const db::Connection& own)
{
    return [reading = std::make_shared<ListReader>(reader.on(own, kStretchMs))] {
        db::Stretch stretch;
        if (!reading->atEnd())
            stretch.rows = reading->next();
        const ListReader::Position after = reading->position();
        stretch.after = after.last;
        stretch.last = after.atEnd;
        return stretch;
    };
}

} // namespace

RowsModel::RowsModel(const QVector<Column>& columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(columns)
{
}

void RowsModel::append(const db::Recordset& rows)
{
    const int count = rows.recordCount();
    if (count == 0)
        return;
    Part part{rows.clone(), {}, m_total};
    for (const Column& c : m_columns)
        part.fields << part.rows.columnIndex(c.field);
    beginInsertRows({}, m_total, m_total + count - 1);
    m_parts << part;
    m_total += count;
    endInsertRows();
}

void RowsModel::clear()
{
    beginResetModel();
    m_parts.clear();
    m_total = 0;
    endResetModel();
}

const RowsModel::Part& RowsModel::partOf(int row) const
{
    const auto after = std::upper_bound(m_parts.begin(), m_parts.end(), row,
                                        [](int r, const Part& p) { return r < p.first; });
    return *(after - 1);
}

int RowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_total;
}

int RowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const Part& part = partOf(index.row());
    part.rows.setPosition(index.row() - part.first);
    const QVariant value = part.rows.value(part.fields[index.column()]);
    return value.isNull() ? QVariant(QString()) : value;
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_columns.value(section).caption;
    return {};
}

QVariant RowsModel::value(int row, const QString& field) const
{
    const Part& part = partOf(row);
    part.rows.setPosition(row - part.first);
    return part.rows.value(field);
}

SearchDialog::SearchDialog(const SearchList& list, ListReader& reader, const db::Recordset& rows,
                           QWidget* parent)
    : QDialog(parent), m_returnField(list.returnField()), m_reader(reader),
      m_slices(new QTimer(this)), m_beginsWith(list.searchType() != 2)
{
    setObjectName(QStringLiteral("SearchList"));
    setWindowTitle(list.title());
    setModal(true);
    resize(ui::twipsToPixels(list.windowWidth()), ui::twipsToPixels(list.windowHeight()));
    setFont(list.font());

    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("txt_Find"));
    m_find->installEventFilter(this);

    m_model = new RowsModel(list.columns(), this);
    m_model->append(rows);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("lst_Rows"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new ui::UrduItemDelegate(m_view));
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
    connect(m_slices, &QTimer::timeout, this, [this] {
        if (m_background) {
            m_slices->stop();
            readInBackground();
        } else if (!fetchSlice()) {
            m_slices->stop();
        }
    });
    if (!m_reader.atEnd())
        m_background = std::make_unique<db::BackgroundReader>(list.connection(), 0, this,
                                                              [this] { takeStretches(); });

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
    QTimer::singleShot(200, this, [this] { readOn(); });
}

// Once the window has nothing else to do: the rest in the background, or here one stretch
// each time, with keys and paints between.
void SearchDialog::readOn()
{
    if (!m_slices->isActive() && m_reading == 0 && !m_reader.atEnd() && !m_failed)
        m_slices->start(0);
}

void SearchDialog::readInBackground()
{
    if (m_reading == 0 && !m_reader.atEnd() && !m_failed)
        m_reading = m_background->read(
            [reader = m_reader](const db::Connection& own) { return stretchesOf(reader, own); });
}

void SearchDialog::stopBackground()
{
    if (m_background)
        m_background->stop();
    m_reading = 0;
}

void SearchDialog::takeStretches()
{
    // A stretch may end the background reading (and the reader with it).
    while (m_background) {
        const std::optional<db::Stretch> stretch = m_background->take();
        if (!stretch)
            break;
        took(*stretch);
    }
}

void SearchDialog::took(const db::Stretch& stretch)
{
    if (stretch.reading != m_reading)
        return; // of a reading given up since
    m_reading = 0;
    if (stretch.unavailable) {
        m_background.reset();
        readOn();
        return;
    }
    if (!stretch.error.isEmpty()) {
        m_failed = true;
        // The rows read so far stay listed.
        ui::showMessage(stretch.error, ui::Buttons::Ok, ui::Icon::Critical,
                        QStringLiteral("Error occured"));
        return;
    }
    m_model->append(stretch.rows);
    m_reader.moveTo({stretch.after, stretch.last});
    if (!m_view->currentIndex().isValid() && m_model->rowCount() > 0)
        m_view->setCurrentIndex(m_model->index(0, 0));
    if (!stretch.last)
        m_reading = stretch.reading;
}

bool SearchDialog::fetchSlice()
{
    if (m_reader.atEnd() || m_failed)
        return false;
    db::Recordset rows;
    try {
        rows = m_reader.next();
    } catch (const db::Error& error) {
        m_failed = true;
        // The rows read so far stay listed.
        ui::showMessage(error.message(), ui::Buttons::Ok, ui::Icon::Critical,
                        QStringLiteral("Error occured"));
        return false;
    }
    m_model->append(rows);
    if (!m_view->currentIndex().isValid() && m_model->rowCount() > 0)
        m_view->setCurrentIndex(m_model->index(0, 0));
    return !m_reader.atEnd();
}

void SearchDialog::fetchAll()
{
    stopBackground();
    while (fetchSlice()) {
    }
    m_slices->stop();
}

// The database finds the rows: the first stretch at once, the rest as the whole list comes.
void SearchDialog::find(const QString& text)
{
    stopBackground();
    m_reader.find(text, m_beginsWith);
    m_failed = false;
    m_model->clear();
    fetchSlice();
    if (m_model->rowCount() > 0) {
        m_view->setCurrentIndex(m_model->index(0, 0));
        m_view->scrollToTop();
    }
    readOn();
}

void SearchDialog::choose()
{
    // Chosen before the rows that the typed text finds came in: they are read first.
    if (!m_view->currentIndex().isValid())
        fetchAll();
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return;
    m_chosen = m_model->value(current.row(), m_returnField);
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
    // Once the first page is painted, the rest comes a stretch at a time.
    if (event->type() == QEvent::Paint && watched == m_view->viewport())
        readOn();
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // The end of the list is its last row.
    if (key->key() == Qt::Key_End)
        fetchAll();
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
