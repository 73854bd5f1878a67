/*
 * Reads Access databases through libmdb for the ForeignDatabase interface. The constructor checks
 * the file kind and opens it, and a Jet3 file of code page 932 is opened again with a CP932
 * charset. It then lists the user tables. columns and readRows each read the table definition
 * again from the catalogue. readRows binds every column to a buffer of its own. Fixed-size numbers
 * are read from the page buffer at the column's offset, and every other value comes from the bound
 * text. One row vector is filled for each row and handed to the callback, which can stop the
 * reading by returning false.
 */
#include "exchange/MdbForeignDatabase.h"

#include <QFile>

// mdbtools.h opens an extern "C" block around its own includes; glib's C++
// templates must be declared before it.
#include <glib.h>
#include <iconv.h>
#include <locale.h>
#include <mdbtools.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace zz {

namespace {

// The environment variable libmdb reads inside mdb_open; opening is
// serialised so that the variable holds for exactly one open.
std::mutex g_openLock;

// The current value of the variable is saved. It is then set to the charset, or unset when the
// charset is empty, and the file is opened. Afterwards the variable is put back as it was, or
// unset again if it was not set before.
MdbHandle* openWithCharset(const QByteArray& file, const QByteArray& charset)
{
    std::lock_guard<std::mutex> hold(g_openLock);
    const char* before = std::getenv("MDB_JET3_CHARSET");
    const QByteArray saved = before ? QByteArray(before) : QByteArray();
    if (charset.isEmpty())
        unsetenv("MDB_JET3_CHARSET");
    else
        setenv("MDB_JET3_CHARSET", charset.constData(), 1);
    MdbHandle* h = mdb_open(file.constData(), MDB_NOFLAGS);
    if (before)
        setenv("MDB_JET3_CHARSET", saved.constData(), 1);
    else
        unsetenv("MDB_JET3_CHARSET");
    return h;
}

MdbHandle* handle(void* p) { return static_cast<MdbHandle*>(p); }

// An entry is a system table when either flag bit is set or its name starts with MSys.
bool isSystemTable(const MdbCatalogEntry* e)
{
    return (e->flags & 0x80000002) != 0 || std::strncmp(e->object_name, "MSys", 4) == 0;
}

// Frees the table definition on every way out of columns and readRows, throws included.
struct TableDef {
    MdbTableDef* t = nullptr;
    ~TableDef()
    {
        if (t)
            mdb_free_tabledef(t);
    }
};

// Each libmdb column type maps to one foreign type. MDB_COMPLEX counts as an integer, and any type
// not listed becomes text.
ForeignType typeOfColumn(int colType)
{
    switch (colType) {
    case MDB_BOOL: return ForeignType::Bool;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_COMPLEX: return ForeignType::Integer;
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC: return ForeignType::Double;
    case MDB_DATETIME: return ForeignType::DateTime;
    case MDB_OLE:
    case MDB_BINARY: return ForeignType::Blob;
    default: return ForeignType::Text;
    }
}

// Bytes a fixed-size type occupies in the row.
int rawSize(int colType)
{
    // Zero sends a type to the text path in readRows. So booleans, MDB_NUMERIC and text types are
    // read from their bindings, and the others straight from the page.
    switch (colType) {
    case MDB_BYTE: return 1;
    case MDB_INT: return 2;
    case MDB_LONGINT:
    case MDB_COMPLEX:
    case MDB_FLOAT: return 4;
    case MDB_MONEY:
    case MDB_DOUBLE:
    case MDB_DATETIME: return 8;
    default: return 0;
    }
}

// The size of each column's binding buffer, and the bind size set on the handle. Bound text is cut
// to one byte less than this.
constexpr size_t kBindSize = 256 * 1024;

} // namespace

QByteArray MdbForeignDatabase::jet3Charset(unsigned jetVersion, unsigned codePage)
{
    // Only Jet3 with code page 932 gets a charset. Every other file is opened with the variable
    // unset.
    return jetVersion == MDB_VER_JET3 && codePage == 932 ? QByteArrayLiteral("CP932") : QByteArray();
}

MdbForeignDatabase::MdbForeignDatabase(const QString& path)
    : m_path(path)
{
    if (sniff(path) != Kind::Access)
        throw ForeignError(QStringLiteral("%1: not an Access database").arg(path));
    const QByteArray file = QFile::encodeName(path);
    // The first open, without a charset, only reads the version and the code page. When a charset
    // is needed, the first handle is closed and the file opened again.
    MdbHandle* h = openWithCharset(file, QByteArray());
    if (!h)
        throw ForeignError(QStringLiteral("%1: cannot be opened as an Access database").arg(path));
    m_jetVersion = h->f->jet_version;
    m_codePage = h->f->code_page;
    const QByteArray charset = jet3Charset(m_jetVersion, m_codePage);
    if (!charset.isEmpty()) {
        mdb_close(h);
        h = openWithCharset(file, charset);
        if (!h)
            throw ForeignError(QStringLiteral("%1: cannot be opened as an Access database").arg(path));
    }
    m_mdb = h;
    mdb_set_bind_size(h, kBindSize);
    // The constructor throws here, so its destructor never runs. The handle is closed before the
    // throw.
    if (!mdb_read_catalog(h, MDB_TABLE)) {
        mdb_close(h);
        m_mdb = nullptr;
        throw ForeignError(QStringLiteral("%1: the table catalogue cannot be read").arg(path));
    }
    // Non-table entries and system tables are left out. The names keep catalogue order.
    for (unsigned i = 0; i < h->num_catalog; ++i) {
        const auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(h->catalog, i));
        if (e && e->object_type == MDB_TABLE && !isSystemTable(e))
            m_tables << QString::fromUtf8(e->object_name);
    }
}

MdbForeignDatabase::~MdbForeignDatabase()
{
    if (m_mdb)
        mdb_close(handle(m_mdb));
}

QStringList MdbForeignDatabase::tables()
{
    return m_tables;
}

// Looks the table up by ASCII case-insensitive name among all table entries, system tables
// included. It throws when none matches.
void* MdbForeignDatabase::entryOf(const QString& table) const
{
    MdbHandle* h = handle(m_mdb);
    for (unsigned i = 0; i < h->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(h->catalog, i));
        if (e && e->object_type == MDB_TABLE && asciiCaseEqual(QString::fromUtf8(e->object_name), table))
            return e;
    }
    throw ForeignError(QStringLiteral("%1: no table %2").arg(m_path, table));
}

std::vector<ForeignColumn> MdbForeignDatabase::columns(const QString& table)
{
    TableDef def;
    def.t = mdb_read_table(static_cast<MdbCatalogEntry*>(entryOf(table)));
    if (!def.t || !mdb_read_columns(def.t))
        throw ForeignError(QStringLiteral("%1: the table %2 cannot be read").arg(m_path, table));
    std::vector<ForeignColumn> out;
    for (unsigned i = 0; i < def.t->num_cols; ++i) {
        const auto* c = static_cast<MdbColumn*>(g_ptr_array_index(def.t->columns, i));
        out.push_back({QString::fromUtf8(c->name), typeOfColumn(c->col_type)});
    }
    return out;
}

void MdbForeignDatabase::readRows(const QString& table, const std::function<bool(const ForeignRow&)>& row)
{
    MdbHandle* h = handle(m_mdb);
    TableDef def;
    def.t = mdb_read_table(static_cast<MdbCatalogEntry*>(entryOf(table)));
    if (!def.t || !mdb_read_columns(def.t))
        throw ForeignError(QStringLiteral("%1: the table %2 cannot be read").arg(m_path, table));
    const unsigned n = def.t->num_cols;
    // One buffer per column. libmdb numbers the columns from 1, so column i is bound as i + 1.
    std::vector<std::unique_ptr<char[]>> bound(n);
    std::vector<int> lengths(n, 0);
    std::vector<MdbColumn*> cols(n);
    for (unsigned i = 0; i < n; ++i) {
        cols[i] = static_cast<MdbColumn*>(g_ptr_array_index(def.t->columns, i));
        bound[i] = std::make_unique<char[]>(kBindSize);
        if (mdb_bind_column(def.t, int(i) + 1, bound[i].get(), &lengths[i]) == -1)
            throw ForeignError(QStringLiteral("%1: the table %2 cannot be read").arg(m_path, table));
    }
    if (mdb_rewind_table(def.t) != 0)
        throw ForeignError(QStringLiteral("%1: the table %2 cannot be read").arg(m_path, table));
    const int pageSize = int(h->fmt->pg_size);
    ForeignRow values(n);
    while (mdb_fetch_row(def.t)) {
        for (unsigned i = 0; i < n; ++i) {
            const MdbColumn* c = cols[i];
            ForeignValue& v = values[i];
            // The length is kept within 0 and kBindSize - 1. A negative length gives empty text.
            const QByteArray text(bound[i].get(), qMax(0, qMin(lengths[i], int(kBindSize) - 1)));
            if (c->col_type == MDB_BOOL) {
                // Booleans live in the null mask; the binding gives libmdb's words.
                v = text == QByteArray(h->boolean_true_value ? h->boolean_true_value : "1");
                continue;
            }
            const int size = rawSize(c->col_type);
            if (size > 0) {
                const int at = c->cur_value_start;
                // A value counts as missing when its length is zero, when its offset is negative,
                // when it would run past the page, or when it is shorter than its type.
                if (c->cur_value_len == 0 || at < 0 || at + size > pageSize || c->cur_value_len < size) {
                    v = std::monostate{};
                    continue;
                }
                void* buf = h->pg_buf;
                switch (c->col_type) {
                case MDB_BYTE: v = qint64(mdb_get_byte(buf, at)); break;
                // The 16-bit and 32-bit integers are read as signed through qint16 and qint32
                // before being widened to 64 bits.
                case MDB_INT: v = qint64(qint16(mdb_get_int16(buf, at))); break;
                case MDB_LONGINT:
                case MDB_COMPLEX: v = qint64(qint32(mdb_get_int32(buf, at))); break;
                case MDB_FLOAT: v = double(mdb_get_single(buf, at)); break;
                case MDB_DOUBLE: v = mdb_get_double(buf, at); break;
                // A date keeps its OLE day count, and bindable later turns it into text.
                case MDB_DATETIME: v = OleDays{mdb_get_double(buf, at)}; break;
                case MDB_MONEY: {
                    // A scaled 64-bit integer: 1/10000 units.
                    const auto* p = h->pg_buf + at;
                    quint64 raw = 0;
                    // The eight bytes are little-endian: byte 0 is the lowest. A raw value of
                    // 12345 gives 1.2345.
                    for (int b = 7; b >= 0; --b)
                        raw = (raw << 8) | p[b];
                    v = double(qint64(raw)) / 10000.0;
                    break;
                }
                }
                continue;
            }
            switch (typeOfColumn(c->col_type)) {
            case ForeignType::Blob:
                v = std::monostate{};
                break;
            case ForeignType::Double: {
                bool ok = false;
                // Surrounding spaces are ignored. An empty binding gives a missing value, and text
                // that does not parse stays text.
                const double d = text.trimmed().toDouble(&ok);
                if (text.isEmpty())
                    v = std::monostate{};
                else if (ok)
                    v = d;
                else
                    v = QString::fromUtf8(text);
                break;
            }
            default:
                // Through the binding an empty text and a missing one look the
                // same: both are missing here.
                if (text.isEmpty())
                    v = std::monostate{};
                else
                    v = QString::fromUtf8(text);
                break;
            }
        }
        // The same row vector is reused for every row, so the callback must copy whatever it
        // keeps. Returning false stops the reading there.
        if (!row(values))
            return;
    }
}

} // namespace zz
