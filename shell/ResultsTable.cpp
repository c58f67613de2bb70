/*
 * Serves the results rows to Qt views as a table model: one column of values, or a path column
 * followed by a value column when file names are included. Column 0 also carries a check box whose
 * state is stored in the rows themselves. resetColumns is the only place the column layout
 * changes, and it drops every row within the same model reset. Paths and values are kept as UTF-8
 * bytes and decoded on each read.
 */
#include "shell/ResultsTable.h"

#include "textio/TextEncoding.h"

namespace tagmill {

namespace {

// Not QString::fromUtf8, which would drop a U+FEFF that starts a value.
QString fromUtf8(std::string_view bytes) {
    return decodeUtf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

} // namespace

ResultsTable::ResultsTable(QObject* parent) : QAbstractTableModel(parent) {}

void ResultsTable::resetColumns(bool withFilename) {
    // The flag changes inside the reset, so views reread the column count along with the emptied
    // rows.
    beginResetModel();
    m_withFilename = withFilename;
    m_rows.clear();
    endResetModel();
}

void ResultsTable::clearRows() {
    // Keeps the current column layout and empties the rows.
    resetColumns(m_withFilename);
}

void ResultsTable::appendValues(const QString& path, const ValueBatch& values) {
    // An empty batch starts no file entry and avoids calling beginInsertRows with a last row
    // before the first.
    if (values.empty())
        return;
    const QByteArray pathBytes = path.toUtf8();
    // The file is started first, so the rows appended next are tied to this path.
    m_rows.startFile(std::string_view(pathBytes.constData(), std::size_t(pathBytes.size())));
    // With 5 rows and a batch of 3 values, rows 5 to 7 are announced.
    const int first = rowCount();
    beginInsertRows({}, first, first + int(values.count()) - 1);
    m_rows.append(values);
    endInsertRows();
}

int ResultsTable::columnWidthTwips(int column) const {
    // Two columns of 3500 twips fill the same 7000 twips as the single value column.
    if (m_withFilename)
        return column < 2 ? 3500 : 0;
    return column == 0 ? 7000 : 0;
}

QString ResultsTable::value(qsizetype row) const {
    return fromUtf8(m_rows.value(row));
}

QString ResultsTable::path(qsizetype row) const {
    return fromUtf8(m_rows.path(row));
}

bool ResultsTable::isChecked(qsizetype row) const {
    return m_rows.isTicked(row);
}

int ResultsTable::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ResultsTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : (m_withFilename ? 2 : 1);
}

QVariant ResultsTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    // The path sits only in column 0 when names are shown; every other cell shows the value.
    const bool isPathCell = m_withFilename && index.column() == 0;
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return isPathCell ? path(index.row()) : value(index.row());
    // The check box stays on column 0 whether that column shows the path or the value.
    if (role == Qt::CheckStateRole && index.column() == 0)
        return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
    return {};
}

QVariant ResultsTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCount())
        return {};
    return resultsHeader(m_withFilename, section);
}

Qt::ItemFlags ResultsTable::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool ResultsTable::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || index.column() != 0 || !index.isValid())
        return false;
    // Only Qt::Checked ticks a row; any other state unticks it.
    m_rows.setTicked(index.row(), value.toInt() == Qt::Checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

} // namespace tagmill
