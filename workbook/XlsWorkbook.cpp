/*
 * Reads and edits binary spreadsheet workbooks of BIFF versions 2 to 8, either as a bare record
 * stream or as the workbook stream inside an OLE2 compound file opened with libgsf. load extracts
 * the stream and parse walks it: the leading BOF, then the globals (code page, date mode, number
 * formats, XFs, sheet positions, shared strings), then each sheet's records. Each sheet's cell
 * table becomes rows of Pieces, which are byte ranges of either the original stream or the
 * append-only m_pool, alongside decoded Cells for reading. Edits rewrite pieces and cells, record
 * row deletions in currentRow and anchor moves in anchorMoves, and mark the sheet modified. doSave
 * then runs buildStream, which copies the globals and rewrites modified sheets through writeSheet,
 * and buildCompoundFile, which puts the new stream back among the file's other streams.
 */
#include "workbook/XlsWorkbook.h"

#include "workbook/NumberFormat.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace workbook {

using namespace biff;

namespace {

using workbookerrors::setError;

// Stores the error through setError and returns false, so a parser step can end with one return
// statement.
bool fail(WorkbookError *error, const WorkbookError &failure)
{
    setError(error, failure);
    return false;
}

// Turns a Latin-1 description into a damaged-file error; every damaged-file error in this file
// goes through here.
bool failDamaged(WorkbookError *error, const char *what)
{
    return fail(error, workbookerrors::damaged(QString::fromLatin1(what)));
}

// The function-local static makes gsf_init run once per process, even if load and
// buildCompoundFile are first called on different threads.
void initGsf()
{
    static const bool initialised = [] {
        gsf_init();
        return true;
    }();
    Q_UNUSED(initialised);
}

// Holds one reference to a libgsf object and drops it however the function that made it ends.
struct GObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
// unique_ptr never calls its deleter on null, so a GsfRef holding a failed libgsf result is
// harmless.
template <typename T>
using GsfRef = std::unique_ptr<T, GObjectUnref>;

// Any of the four BOF ids opens a substream. parse uses this for the stream start and sheet
// starts, and parseSheet uses it to track nesting.
bool isBof(quint16 id)
{
    return id == Bof || id == Bof4 || id == Bof3 || id == Bof2;
}

// The plain Formula id means a formula only in BIFF2 and BIFF5 or later. In BIFF3 and BIFF4,
// formulas come as Formula3 or Formula4.
bool isFormulaId(quint16 id, int biff)
{
    if (id == Formula)
        return biff >= 5 || biff == 2;
    return id == Formula3 || id == Formula4;
}

// BIFF2 has its own ids for cell records. LabelSst counts only in BIFF8, because only there does
// parseGlobals read a shared string table that the index could point into.
bool isCellId(quint16 id, int biff)
{
    if (isFormulaId(id, biff))
        return true;
    if (biff == 2)
        return id == Blank2 || id == Integer2 || id == Number2 || id == Label2 || id == BoolErr2;
    return id == Blank || id == Number || id == Label || id == BoolErr || id == Rk || id == MulRk || id == MulBlank ||
           id == RString || (id == LabelSst && biff == 8);
}

// These records carry a row range in their first two body words. moveAnchor rewrites that range's
// first row, and writeSheet remaps the range after rows are deleted.
bool isRangeId(quint16 id)
{
    return id == ShrFmla || id == 0x00BC || id == Array || id == Table || id == 0x0021 || id == 0x0036;
}

// Records that belong to the FORMULA record before them.
bool isAttachedId(quint16 id)
{
    // parseSheet folds these into the preceding formula's piece when they follow it directly.
    // Moving, replacing or deleting the formula cell therefore takes them along.
    return id == String || id == String2 || id == Continue || isRangeId(id);
}

// Where a FORMULA record's parsed expression starts and how long it is.
bool formulaTokens(const char *body, int length, int biff, int &rgce, int &cce)
{
    // Offsets are into the record body. BIFF5 and later keep a 16-bit token length at 20 with
    // tokens from 22, BIFF3 and BIFF4 use 16 and 18, and BIFF2 a single length byte at 16 with
    // tokens from 17. For example, a BIFF8 body of 27 bytes with cce 5 passes, because 22 + 5 =
    // 27.
    if (biff >= 5) {
        if (length < 22)
            return false;
        cce = u16(body + 20);
        rgce = 22;
    } else if (biff >= 3) {
        if (length < 18)
            return false;
        cce = u16(body + 16);
        rgce = 18;
    } else {
        if (length < 17)
            return false;
        cce = quint8(body[16]);
        rgce = 17;
    }
    return rgce + cce <= length;
}

// A formula that only points at the cell holding a shared, array or table formula: its key (row << 16 | col).
bool sharedTarget(const char *record, int biff, quint32 &key)
{
    // Takes the whole record, header included. Only a token run of at least 4 bytes whose first
    // token byte is 0x01 or 0x02 qualifies. The row follows that byte. The column is a 16-bit word
    // in BIFF8 when the run has at least 5 bytes, and a single byte otherwise. For example, row 3,
    // column 2 gives key 0x00030002.
    const int length = u16(record + 2);
    const char *body = record + 4;
    int rgce = 0, cce = 0;
    if (!formulaTokens(body, length, biff, rgce, cce) || cce < 4)
        return false;
    const quint8 ptg = quint8(body[rgce]);
    if (ptg != 0x01 && ptg != 0x02)
        return false;
    const quint16 row = u16(body + rgce + 1);
    const quint16 col = biff == 8 ? (cce >= 5 ? u16(body + rgce + 3) : 0) : quint8(body[rgce + 3]);
    key = (quint32(row) << 16) | col;
    return true;
}

// Writes in place with the same layout and the same guards as sharedTarget, so a key read from a
// record is written back to the same bytes. A record that does not qualify is left unchanged.
void setSharedTarget(char *record, int biff, quint32 key)
{
    const int length = u16(record + 2);
    char *body = record + 4;
    int rgce = 0, cce = 0;
    if (!formulaTokens(body, length, biff, rgce, cce) || cce < 4)
        return;
    setU16(body + rgce + 1, quint16(key >> 16));
    if (biff == 8 && cce >= 5)
        setU16(body + rgce + 3, quint16(key & 0xFFFF));
    else
        body[rgce + 3] = char(key & 0xFF);
}

// Codes not listed fall back to the same text as 0x2A.
QString errorText(quint8 code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    case 0x2A:
        return QStringLiteral("#N/A");
    default:
        return QStringLiteral("#N/A");
    }
}

constexpr quint16 strayColumn = 0xFFFF; // marks records of the cell table that are not cells
constexpr int maxColumn = 255;           // the last column of a binary workbook's sheet, from 0

} // namespace

// The format-neutral entry point used by callers that only know the Workbook interface.
std::unique_ptr<Workbook> openXlsWorkbook(const QString &path, WorkbookError *error)
{
    return XlsWorkbook::load(path, error);
}

// ---------------------------------------------------------------------------------------------------------------
// Opening

std::unique_ptr<XlsWorkbook> XlsWorkbook::load(const QString &path, WorkbookError *error)
{
    // The object exists before the file is read so that m_path is set. On any failure the
    // unique_ptr frees the partly built book and the caller gets null with the error set.
    std::unique_ptr<XlsWorkbook> book(new XlsWorkbook);
    book->m_path = path;
    if (!readWorkbookFile(path, book->m_file, error))
        return nullptr;

    // A file without the compound-file signature is taken as a bare record stream. m_stream is
    // then the whole file, and doSave writes the stream back with no container.
    static const char ole2[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (!book->m_file.startsWith(QByteArray(ole2, 8))) {
        book->m_bare = true;
        book->m_stream = book->m_file;
    } else {
        initGsf();
        // FALSE tells libgsf not to free the buffer, so m_file must stay unchanged while input is
        // alive. It is a member of the book being built.
        const GsfRef<GsfInput> input(gsf_input_memory_new(
            reinterpret_cast<const guint8 *>(book->m_file.constData()), book->m_file.size(), FALSE));
        const GsfRef<GsfInfile> ole(input ? gsf_infile_msole_new(input.get(), nullptr) : nullptr);
        if (!ole) {
            setError(error, workbookerrors::damaged(QStringLiteral("the compound file structure is invalid")));
            return nullptr;
        }
        // An encrypted ECMA-376 package travels inside an OLE2 compound file as the stream "EncryptedPackage".
        if (const GsfRef<GsfInput> encrypted{gsf_infile_child_by_name(ole.get(), "EncryptedPackage")}) {
            setError(error, workbookerrors::encrypted());
            return nullptr;
        }
        // Excel 97 files written for Excel 5 as well carry both streams; the newer one wins.
        GsfRef<GsfInput> stream;
        // The outer loop tries "Workbook" before "Book", so the BIFF8 stream wins when both exist.
        // Names are compared without regard to case, and the name actually found is kept in
        // m_streamName for saving.
        for (const char *wanted : {"Workbook", "Book"}) {
            const int count = gsf_infile_num_children(ole.get());
            for (int i = 0; i < count && !stream; ++i) {
                const char *name = gsf_infile_name_by_index(ole.get(), i);
                if (name && qstricmp(name, wanted) == 0) {
                    GsfRef<GsfInput> child(gsf_infile_child_by_index(ole.get(), i));
                    // A child that opens as an infile with a child count of zero or more is a
                    // storage, so the search goes on to the next entry.
                    if (child && GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0)
                        continue; // a storage of that name, not a stream
                    stream = std::move(child);
                    book->m_streamName = QString::fromUtf8(name);
                }
            }
            if (stream)
                break;
        }
        if (!stream) {
            setError(error, workbookerrors::notAWorkbook());
            return nullptr;
        }
        const gsf_off_t size = gsf_input_size(stream.get());
        // The stream size is checked before anything is allocated for it.
        if (size > maxWorkbookPartSize) {
            setError(error, workbookerrors::tooLarge());
            return nullptr;
        }
        book->m_stream.resize(qsizetype(size));
        if (size > 0 &&
            !gsf_input_read(stream.get(), size_t(size), reinterpret_cast<guint8 *>(book->m_stream.data()))) {
            setError(error, workbookerrors::damaged(QStringLiteral("the workbook stream cannot be read")));
            return nullptr;
        }
    }
    // Both the bare and the compound case end here, with m_stream holding the records.
    if (!book->parse(error))
        return nullptr;
    return book;
}

bool XlsWorkbook::parse(WorkbookError *error)
{
    // The size is at least 8 so that the first record's header and the version and type words of
    // its body can be read.
    const char *d = m_stream.constData();
    const quint32 size = quint32(m_stream.size());
    if (size < 8)
        return failDamaged(error, "the workbook stream is too short");
    const quint16 id = u16(d);
    const quint16 length = u16(d + 2);
    if (!isBof(id) || length < 4 || 4u + length > size)
        return failDamaged(error, "the workbook stream does not start with a BOF record");
    const quint16 type = u16(d + 6);
    switch (id) {
    case Bof:
        // Only the plain Bof id covers two versions. A version word of 0x0600 or more means BIFF8,
        // anything lower BIFF5.
        m_biff = u16(d + 4) >= 0x0600 ? 8 : 5;
        break;
    case Bof4:
        m_biff = 4;
        break;
    case Bof3:
        m_biff = 3;
        break;
    default:
        m_biff = 2;
        break;
    }
    if (type == 0x0100)
        return fail(error, workbookerrors::unsupported()); // an Excel 4 workbook of bound sheets
    // For BIFF5 and later only three substream types are accepted. Type 0x0005 takes the globals
    // branch below, and the other two are read as single-sheet streams.
    if (m_biff >= 5 && type != 0x0005 && type != 0x0010 && type != 0x0040)
        return failDamaged(error, "the workbook stream does not start with a workbook or worksheet");

    if (m_biff >= 5 && type == 0x0005) {
        // m_globalsEnd is the offset just after the globals' EOF. buildStream later uses it both
        // as the end of the globals copy and as the sign that the stream has globals.
        if (!parseGlobals(m_globalsEnd, error))
            return false;
        if (m_sheets.empty())
            return failDamaged(error, "the workbook has no sheets");
        for (Sheet &sheet : m_sheets) {
            // Each sheet start comes from a BoundSheet record. It must lie past the globals, leave
            // room for a header and two words, and point at a BOF before any sheet is parsed.
            if (sheet.start < m_globalsEnd || qint64(sheet.start) + 8 > size || !isBof(u16(d + sheet.start)))
                return failDamaged(error, "a sheet's position in the workbook stream is wrong");
        }
        for (Sheet &sheet : m_sheets) {
            if (!parseSheet(sheet, false, error))
                return false;
        }
        std::vector<const Sheet *> order;
        for (const Sheet &sheet : m_sheets)
            order.push_back(&sheet);
        // BoundSheet order need not match stream order. Sorting by start makes each overlap show
        // up between neighbours. buildStream copies the gaps between sheets and relies on ranges
        // that do not overlap.
        std::sort(order.begin(), order.end(), [](const Sheet *a, const Sheet *b) { return a->start < b->start; });
        for (size_t i = 1; i < order.size(); ++i) {
            if (order[i]->start < order[i - 1]->end)
                return failDamaged(error, "two sheets overlap in the workbook stream");
        }
    } else {
        // A worksheet file of its own: formats and cells share the one substream.
        Sheet sheet;
        // BIFF2 to BIFF4 streams, and BIFF5+ streams of the two single-sheet types, have no sheet
        // names, so the file's base name serves.
        sheet.name = QFileInfo(m_path).completeBaseName();
        sheet.cells = true;
        m_sheets.push_back(sheet);
        if (!parseSheet(m_sheets.back(), true, error))
            return false;
    }
    return true;
}

bool XlsWorkbook::handleFormatRecord(quint16 id, const char *body, quint16 length, WorkbookError *error)
{
    // Shared by parseGlobals and by parseSheet for single-sheet streams, so format, code page and
    // date information are read the same way in both.
    switch (id) {
    case FilePass:
        return fail(error, workbookerrors::encrypted());
    case CodePage:
        // m_codePage is used by every later decode8Bit call, so a CODEPAGE record must come before
        // the strings it applies to, as it does in the record order parsed here.
        if (length >= 2)
            m_codePage = u16(body);
        break;
    case DateMode:
        if (length >= 2)
            m_date1904 = u16(body) != 0;
        break;
    case Format:
    case Format2: {
        int index = 0;
        QString code;
        // BIFF8 keeps the format index at body 0 and a Unicode string with a 16-bit count from
        // body 2.
        if (m_biff == 8 && id == Format) {
            // A code longer than one record goes on in the CONTINUE records after it.
            std::vector<ContinuedReader::Part> parts{{body + 2, std::max(0, length - 2)}};
            const char *d = m_stream.constData();
            const quint32 size = quint32(m_stream.size());
            // Only CONTINUE records that directly follow are collected. A truncated one ends the
            // collection, and readString then reports the string as damaged if it runs short.
            for (quint32 q = quint32(body - d) + length; q + 4 <= size && u16(d + q) == Continue;) {
                const quint16 more = u16(d + q + 2);
                if (q + 4 + more > size)
                    break; // the string then ends short of its count: malformed
                parts.push_back({d + q + 4, more});
                q += 4 + more;
            }
            ContinuedReader reader(std::move(parts));
            // A length under 5 cannot hold the index, the count and the string's flag byte.
            if (length < 5 || !reader.readString(2, code))
                return failDamaged(error, "a number format record is malformed");
            index = u16(body);
        } else {
            const int at = id == Format2 ? 0 : 2; // BIFF4 leaves two bytes unused, BIFF5 keeps the index there
            if (length < at + 1 || length < at + 1 + quint8(body[at]))
                return failDamaged(error, "a number format record is malformed");
            code = decode8Bit(body + at + 1, quint8(body[at]), m_codePage);
            // Only BIFF5 records carry their own index. BIFF2 to BIFF4 formats are numbered by
            // order of appearance through m_formatOrder.
            index = (m_biff == 5 && id == Format) ? u16(body) : m_formatOrder++;
        }
        if (!formatCodeWithinBounds(code))
            return failDamaged(error, "a number format is too long");
        m_formats.insert(index, code);
        break;
    }
    case Xf:
        // m_xfFormat is indexed by the order of XF records. BIFF5 and later hold a 16-bit format
        // index at body 2, while BIFF3 and BIFF4 hold a single byte at body 1. format() looks
        // cells up in this vector.
        if (m_biff >= 5 && length >= 4)
            m_xfFormat.push_back(u16(body + 2));
        break;
    case Xf3:
    case Xf4:
        if (length >= 2)
            m_xfFormat.push_back(quint8(body[1]));
        break;
    default:
        break;
    }
    return true;
}

bool XlsWorkbook::parseGlobals(quint32 &end, WorkbookError *error)
{
    const char *d = m_stream.constData();
    const quint32 size = quint32(m_stream.size());
    // The walk starts at offset 0, and the first record is the BOF already checked by parse, so it
    // is skipped.
    quint32 pos = 0;
    bool first = true;
    while (true) {
        if (pos + 4 > size)
            return failDamaged(error, "the workbook globals end without their EOF record");
        // next is the offset just past this record. A record that claims more bytes than remain is
        // damage, not a short read.
        const auto [id, length, next, body] = recordAt(d, pos);
        if (next > size)
            return failDamaged(error, "a record runs past the end of the workbook stream");
        if (first) {
            first = false;
        } else if (id == Eof) {
            end = next;
            return true;
        } else if (id == BoundSheet) {
            Sheet sheet;
            sheet.boundSheet = pos;
            QString name;
            if (m_biff == 8) {
                // A BIFF8 sheet name is a Unicode string with a one-byte count at body 6. Earlier
                // versions hold a count byte at 6 and 8-bit text from 7.
                ContinuedReader reader({{body + 6, std::max(0, length - 6)}});
                if (length < 8 || !reader.readString(1, name))
                    return failDamaged(error, "a sheet record is malformed");
            } else {
                if (length < 7 || length < 7 + quint8(body[6]))
                    return failDamaged(error, "a sheet record is malformed");
                name = decode8Bit(body + 7, quint8(body[6]), m_codePage);
            }
            sheet.name = name;
            // The sheet's stream position at body 0 is checked later in parse. boundSheet keeps
            // this record's offset so buildStream can patch the position when sheets move.
            sheet.start = u32(body);
            const quint8 type = quint8(body[5]);
            // Only sheets whose type byte is 0 or 1 get their cell table indexed. Other sheets are
            // parsed only for their bounds and are copied unchanged.
            sheet.cells = type == 0 || type == 1;
            m_sheets.push_back(sheet);
        } else if (id == Sst && m_biff == 8 && m_sstEnd == 0) {
            std::vector<ContinuedReader::Part> parts{{body, length}};
            quint32 q = next;
            while (q + 4 <= size && u16(d + q) == Continue) {
                const quint16 more = u16(d + q + 2);
                if (q + 4 + more > size)
                    return failDamaged(error, "a record runs past the end of the workbook stream");
                parts.push_back({d + q + 4, more});
                q += 4 + more;
            }
            // m_sstStart and m_sstEnd span the SST and all its CONTINUE records, so buildStream
            // can replace or copy the whole block as one unit.
            m_sstStart = pos;
            m_sstEnd = q;
            ContinuedReader reader(std::move(parts));
            quint32 unique = 0;
            if (!reader.readU32(m_sstTotal) || !reader.readU32(unique))
                return failDamaged(error, "the shared string table is malformed");
            // The reservation is capped by what the remaining bytes could hold, so a huge count in
            // a short table does not allocate memory for strings that cannot be there.
            m_sst.reserve(size_t(std::min<qint64>(unique, reader.remaining() / 3 + 1)));
            for (quint32 i = 0; i < unique; ++i) {
                SharedString s;
                if (!reader.readString(2, s.text, &s.runs, &s.phonetic))
                    return failDamaged(error, "the shared string table is shorter than its count");
                m_sst.push_back(std::move(s));
            }
            // When strings are added later, m_sst grows past this count, and buildStream then
            // rebuilds the table.
            m_sstOriginalCount = m_sst.size();
        } else if (id == ExtSst) {
            // Recorded so a rebuilt string table can replace the ExtSst that indexed the old one.
            m_extSstStart = pos;
            m_extSstEnd = next;
        } else if (!handleFormatRecord(id, body, length, error)) {
            return false;
        }
        pos = next;
    }
}

// Walks one sheet from its BOF to the matching EOF, stepping over nested substreams such as
// embedded charts. The cell table is the run of cell, ROW, DBCELL and attached records. Each cell
// record becomes a Piece in its row, and its decoded value becomes a Cell. Other records met after
// the table begins are grouped into stray pieces hung on the last row seen, so they are written
// back among the same neighbours. tableStart and tableEnd bound the table for writeSheet, which
// copies everything outside it as it stands.
bool XlsWorkbook::parseSheet(Sheet &sheet, bool bare, WorkbookError *error)
{
    const char *d = m_stream.constData();
    const quint32 size = quint32(m_stream.size());
    const quint16 rowId = m_biff == 2 ? Row2 : Row;
    quint32 pos = sheet.start;
    int depth = 0;
    bool inTable = false;
    quint32 tableRecordEnd = 0;  // end of the last record of the cell table seen so far
    quint32 strayStart = 0;      // start of other records met inside the cell table, 0 when none
    int lastRow = -1;            // row of the last cell table item
    bool lastWasFormula = false; // the cell table's last item is a FORMULA that may take STRING and such
    bool wantsString = false;    // that FORMULA's text result is still to come
    quint32 dimensionsEnd = 0, window2 = 0, eofStart = 0;

    // Rows are kept in a table by number; a file must not make many sheets with a far-off row cost memory out of
    // all proportion to its size.
    const qint64 rowAllowance = 4 * 65536 + qint64(size) / 8;
    // Only growth of the row table is charged to the allowance. A row already inside the table
    // costs nothing.
    auto ensureRow = [&](int r) {
        if (size_t(r) < sheet.rows.size())
            return true;
        m_rowsHeld += r + 1 - qint64(sheet.rows.size());
        if (m_rowsHeld > rowAllowance)
            return false;
        sheet.rows.resize(size_t(r) + 1);
        return true;
    };
    // A stray run covers every byte from its first record up to the start of the next table item,
    // so nested substreams and other records inside the run stay together.
    auto flushStrays = [&](quint32 upTo) {
        if (strayStart && lastRow >= 0) {
            Piece stray;
            stray.offset = strayStart;
            stray.length = upTo - strayStart;
            stray.colFirst = stray.colLast = strayColumn;
            sheet.rows[size_t(lastRow)].pieces.push_back(stray);
        }
        strayStart = 0;
    };

    bool first = true;
    while (true) {
        if (pos + 4 > size)
            return failDamaged(error, "a sheet ends without its EOF record");
        const auto [id, length, next, body] = recordAt(d, pos);
        if (next > size)
            return failDamaged(error, "a record runs past the end of the workbook stream");
        if (first) {
            first = false;
            pos = next;
            continue;
        }
        // depth counts the BOFs of nested substreams. Only an EOF at depth 0 ends the sheet, and
        // every record inside a nested substream is skipped from decoding.
        if (isBof(id) || depth > 0 || id == Eof) {
            if (id == Eof && depth == 0) {
                sheet.end = next;
                eofStart = pos;
                break;
            }
            depth += isBof(id) ? 1 : (id == Eof ? -1 : 0);
            // An embedded chart inside the cell table stays where it is, with the cells before it.
            if (inTable && !strayStart)
                strayStart = pos;
        } else {
            // Only a single-sheet stream has its format records here. In a workbook they were read
            // with the globals, but FILEPASS still stops the load.
            if (bare && !handleFormatRecord(id, body, length, error))
                return false;
            if (!bare && id == FilePass)
                return fail(error, workbookerrors::encrypted());
            if (sheet.cells) {
                const bool cell = isCellId(id, m_biff);
                // A record joins the formula only when it directly follows the table's last record
                // with no stray run in between. Otherwise it would be split off from its formula.
                const bool attached = lastWasFormula && !strayStart && pos == tableRecordEnd && isAttachedId(id);
                if (cell || id == rowId || (id == DbCell && inTable) || attached) {
                    if (!inTable) {
                        inTable = true;
                        sheet.tableStart = pos;
                    }
                    flushStrays(pos);
                    // ROW and cell records need at least the row and column words that are read
                    // next.
                    if ((cell || id == rowId) && length < 4)
                        return failDamaged(error, "a cell record is too short");
                    if (id == rowId) {
                        const int r = u16(body);
                        if (!ensureRow(r))
                            return fail(error, workbookerrors::tooLarge());
                        // A second ROW record for the same row replaces the first. The Piece
                        // fields are offset, length, pooled and the first and last column.
                        sheet.rows[size_t(r)].rowRecord = Piece{pos, 4u + length, false, 0, 0};
                        lastRow = r;
                        lastWasFormula = false;
                    } else if (cell) {
                        const int r = u16(body);
                        if (!ensureRow(r))
                            return fail(error, workbookerrors::tooLarge());
                        if (!readCell(sheet, id, body, length, pos, error))
                            return false;
                        lastRow = r;
                        lastWasFormula = isFormulaId(id, m_biff);
                        // A formula beyond the last column keeps its text result with its record, unread.
                        wantsString = lastWasFormula && u16(body + 2) <= maxColumn &&
                                      sheet.rows[size_t(r)].cells.back().kind == Kind::OwnText;
                    } else if (attached) {
                        // The formula's piece is the row's last one, because nothing came between
                        // them. It grows to end at this record, so a piece stays one contiguous
                        // byte range.
                        Piece &owner = sheet.rows[size_t(lastRow)].pieces.back();
                        owner.length = next - owner.offset;
                        // Only the first STRING after a formula with a text result holds that text.
                        if ((id == String || id == String2) && wantsString) {
                            wantsString = false;
                            QString text;
                            if (m_biff == 8) {
                                std::vector<ContinuedReader::Part> parts{{body, length}};
                                for (quint32 q = next; q + 4 <= size && u16(d + q) == Continue;) {
                                    const quint16 more = u16(d + q + 2);
                                    if (q + 4 + more > size)
                                        break;
                                    parts.push_back({d + q + 4, more});
                                    q += 4 + more;
                                }
                                ContinuedReader reader(std::move(parts));
                                if (!reader.readString(2, text))
                                    return failDamaged(error, "a formula's text result is malformed");
                            } else {
                                const int count = id == String2 ? (length >= 1 ? quint8(body[0]) : -1)
                                                                : (length >= 2 ? u16(body) : -1);
                                const int at = id == String2 ? 1 : 2;
                                if (count < 0 || at + count > length)
                                    return failDamaged(error, "a formula's text result is malformed");
                                text = decode8Bit(body + at, count, m_codePage);
                            }
                            // This fills the empty text slot that readCell reserved for a formula
                            // with a text result.
                            m_texts[sheet.rows[size_t(lastRow)].cells.back().text] = text;
                        }
                    } else {
                        lastWasFormula = false; // DBCELL
                    }
                    // Every table item, including an attached record, advances tableRecordEnd,
                    // which the next attached check and the table's end depend on.
                    tableRecordEnd = next;
                } else {
                    if (inTable && !strayStart)
                        strayStart = pos;
                    // The DIMENSIONS end and the first window2 position only matter when the sheet
                    // has no cell table, to place one.
                    if (id == Dimensions || id == Dimensions2)
                        dimensionsEnd = next;
                    if (!inTable && (id == Index || id == Index2))
                        sheet.index = pos + 1;
                    if (id == 0x023E && !window2)
                        window2 = pos;
                }
            }
        }
        pos = next;
    }
    if (inTable) {
        // Strays after the table's last item are never flushed. They lie past tableEnd and are
        // copied with the records after the table.
        sheet.tableEnd = tableRecordEnd;
    } else if (sheet.cells) {
        // No cells yet: new ones go after DIMENSIONS, else before WINDOW2, else before the EOF.
        const quint32 at = dimensionsEnd ? dimensionsEnd : (window2 ? window2 : eofStart);
        sheet.tableStart = sheet.tableEnd = at;
    }
    // Pieces stay in stream order: where a damaged file gives a cell twice, the later record is the one shown, and
    // records that are not cells keep their neighbours.
    for (RowData &row : sheet.rows) {
        auto byColumn = [](const Cell &a, const Cell &b) { return a.col < b.col; };
        if (!std::is_sorted(row.cells.begin(), row.cells.end(), byColumn))
            std::stable_sort(row.cells.begin(), row.cells.end(), byColumn);
        // A column given twice keeps its last cell.
        for (size_t i = 1; i < row.cells.size();) {
            if (row.cells[i - 1].col == row.cells[i].col)
                row.cells.erase(row.cells.begin() + qsizetype(i) - 1);
            else
                ++i;
        }
    }
    return true;
}

// Decodes one cell record into row r's cells and adds its Piece. Rows must already exist through
// ensureRow. In BIFF2 the row and column words are followed by three attribute bytes, whose second
// byte holds the XF in its low six bits, so values start at 7. Later versions hold a 16-bit XF at
// 4 and values from 6.
bool XlsWorkbook::readCell(Sheet &sheet, quint16 id, const char *body, quint16 length, quint32 offset,
                           WorkbookError *error)
{
    const int r = u16(body);
    const quint16 col = u16(body + 2);
    // A sheet of this format has 256 columns, but other programs write cells beyond them and read them back. Such a
    // cell is no part of the list: its record is kept as it stands and moves with its row, but it is never shown,
    // counted or written. A column number that cannot be told from the mark of records that are not cells is damage.
    const bool beyond = col > maxColumn;
    // 0xFFFF marks stray pieces, so a cell with that column could not be told apart from them.
    if (col >= strayColumn)
        return failDamaged(error, "a cell lies outside the sheet");
    RowData &row = sheet.rows[size_t(r)];
    Piece piece{offset, 4u + length, false, col, col};
    Cell cell;
    cell.col = col;
    const bool attributes = m_biff == 2;
    const int valueAt = attributes ? 7 : 6;
    auto need = [&](int bytes) { return length >= bytes; };
    if (attributes) {
        if (!need(7))
            return failDamaged(error, "a cell record is too short");
        cell.xf = quint8(body[5]) & 0x3F;
    } else {
        if (!need(6))
            return failDamaged(error, "a cell record is too short");
        cell.xf = u16(body + 4);
    }

    if (id == MulRk || id == MulBlank) {
        const int entry = id == MulRk ? 6 : 2;
        // The 6 covers the row, the first column and the last-column word at the end. For example,
        // a MULBLANK of length 12 gives (12 - 6) / 2 = 3 cells starting at col. The piece spans
        // all of them, but cells past column 255 are not added.
        const int count = (length - 6) / entry;
        if (length < 6 + entry)
            return failDamaged(error, "a cell record is too short");
        if (col + count - 1 >= strayColumn)
            return failDamaged(error, "a cell lies outside the sheet");
        piece.colLast = quint16(col + count - 1);
        for (int i = 0; i < count && col + i <= maxColumn; ++i) {
            Cell c;
            c.col = quint16(col + i);
            c.xf = u16(body + 4 + entry * i);
            if (id == MulRk) {
                c.kind = Kind::Number;
                // Each MULRK entry is a 16-bit XF followed by a 32-bit RK value, read at 4 + 6i
                // and 6 + 6i.
                c.number = rkValue(u32(body + 6 + entry * i));
            }
            row.cells.push_back(c);
        }
        row.pieces.push_back(piece);
        return true;
    }

    switch (id) {
    case Blank:
    case Blank2:
        cell.kind = Kind::Blank;
        break;
    case Number:
    case Number2:
        if (!need(valueAt + 8))
            return failDamaged(error, "a cell record is too short");
        cell.kind = Kind::Number;
        cell.number = f64(body + valueAt);
        break;
    case Integer2:
        if (!need(9))
            return failDamaged(error, "a cell record is too short");
        cell.kind = Kind::Number;
        // Integer2 holds an unsigned 16-bit value, so negative numbers cannot come from this
        // record.
        cell.number = u16(body + 7);
        break;
    case Rk:
        if (!need(10))
            return failDamaged(error, "a cell record is too short");
        cell.kind = Kind::Number;
        cell.number = rkValue(u32(body + 6));
        break;
    case LabelSst: {
        if (!need(10))
            return failDamaged(error, "a cell record is too short");
        const quint32 index = u32(body + 6);
        // The index is checked against the table as loaded, so every SharedText cell later indexes
        // m_sst within bounds.
        if (index >= m_sst.size())
            return failDamaged(error, "a cell refers to a missing shared string");
        cell.kind = Kind::SharedText;
        cell.text = index;
        break;
    }
    case Label:
    case Label2:
    case RString: {
        QString text;
        if (m_biff == 8) {
            ContinuedReader reader({{body + 6, length - 6}});
            if (!reader.readString(2, text))
                return failDamaged(error, "a text cell is malformed");
        } else {
            // BIFF2: 3 attribute bytes and a 1-byte count; later versions: the XF index and a 2-byte count.
            const int at = 8;
            // The text always starts at body offset 8. Label2 has a one-byte count at 7, and other
            // non-BIFF8 labels a 16-bit count at 6.
            const int count = !need(8) ? -1 : (id == Label2 ? quint8(body[7]) : u16(body + 6));
            if (count < 0 || at + count > length)
                return failDamaged(error, "a text cell is malformed");
            text = decode8Bit(body + at, count, m_codePage);
        }
        cell.kind = Kind::OwnText;
        cell.text = quint32(m_texts.size());
        m_texts.push_back(text);
        break;
    }
    case BoolErr:
    case BoolErr2:
        if (!need(valueAt + 2))
            return failDamaged(error, "a cell record is too short");
        // The second value byte chooses error or boolean. The first value byte, the truth value or
        // the error code, is kept in text.
        cell.kind = body[valueAt + 1] ? Kind::Error : Kind::Bool;
        cell.text = quint8(body[valueAt]);
        break;
    default: { // FORMULA: the cached result
        int rgce = 0, cce = 0;
        if (!formulaTokens(body, length, m_biff, rgce, cce))
            return failDamaged(error, "a formula record is malformed");
        const char *value = body + valueAt;
        // A cached result whose bytes 6 and 7 are 0xFFFF is not a number. Byte 0 then tells text,
        // boolean, error or empty, with bytes 2 holding the boolean or error value.
        if (u16(value + 6) == 0xFFFF) {
            switch (quint8(value[0])) {
            case 0: // text in the STRING record that follows
                cell.kind = Kind::OwnText;
                cell.text = quint32(m_texts.size());
                // The text comes from the STRING record that follows. parseSheet fills this slot,
                // and it stays empty if none follows.
                m_texts.emplace_back();
                break;
            case 1:
                cell.kind = Kind::Bool;
                cell.text = quint8(value[2]);
                break;
            case 2:
                cell.kind = Kind::Error;
                cell.text = quint8(value[2]);
                break;
            default:
                cell.kind = Kind::EmptyResult;
                break;
            }
        } else {
            cell.kind = Kind::Number;
            cell.number = f64(value);
        }
        break;
    }
    }
    // A cell past the last column keeps only its piece, so it is written back but never read or
    // counted.
    if (!beyond)
        row.cells.push_back(cell);
    row.pieces.push_back(piece);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Reading

int XlsWorkbook::sheetCount() const
{
    return int(m_sheets.size());
}

QString XlsWorkbook::sheetName(int sheet) const
{
    // Sheet numbers are 1-based here and everywhere in the public interface, and an out-of-range
    // number gives an empty name.
    if (sheet < 1 || sheet > sheetCount())
        return QString();
    return m_sheets[size_t(sheet) - 1].name;
}

bool XlsWorkbook::setActiveSheet(int sheet)
{
    if (sheet < 1 || sheet > sheetCount())
        return false;
    // m_active is 0-based. Every reading and changing method works on this sheet.
    m_active = sheet - 1;
    return true;
}

int XlsWorkbook::activeSheet() const
{
    return m_active + 1;
}

int XlsWorkbook::rowCount() const
{
    const Sheet &sheet = m_sheets[size_t(m_active)];
    // Gives the 1-based number of the last row holding any cell, blank cells included. Empty rows
    // left at the end of the table by deletions or ROW records do not count.
    for (size_t r = sheet.rows.size(); r > 0; --r) {
        if (!sheet.rows[r - 1].cells.empty())
            return int(r);
    }
    return 0;
}

int XlsWorkbook::colCountOnlyData() const
{
    int last = 0;
    for (const RowData &row : m_sheets[size_t(m_active)].rows) {
        // Each row's cells are sorted by column, so the first non-blank cell from the right is
        // that row's last data column. For example, a Number in column 0 and a Blank in column 4
        // give 1.
        for (auto it = row.cells.rbegin(); it != row.cells.rend(); ++it) {
            if (it->kind != Kind::Blank) {
                last = std::max(last, it->col + 1);
                break;
            }
        }
    }
    return last;
}

const XlsWorkbook::RowData *XlsWorkbook::row(int row) const
{
    const Sheet &sheet = m_sheets[size_t(m_active)];
    // Rows are 1-based. A row past the table, never created, gives null rather than an empty row.
    if (row < 1 || size_t(row) > sheet.rows.size())
        return nullptr;
    return &sheet.rows[size_t(row) - 1];
}

std::shared_ptr<const PreparedFormat> XlsWorkbook::format(const Cell &cell) const
{
    // Prepared once per XF (per format index for BIFF2): reading a list asks for it for every cell.
    return m_formatOfXf.get(cell.xf, [&] {
        // In BIFF2 the cell's XF field already is the format index. Later versions go through
        // m_xfFormat, with format 0 for an XF past the end. A format index with no FORMAT record
        // uses the built-in code.
        int format = cell.xf;
        if (m_biff != 2)
            format = cell.xf < m_xfFormat.size() ? m_xfFormat[cell.xf] : 0;
        const auto it = m_formats.constFind(format);
        return it != m_formats.constEnd() ? it.value() : builtInFormatCode(format);
    });
}

QString XlsWorkbook::getStringFromCell(int row, int col) const
{
    const RowData *data = this->row(row);
    if (!data || col < 1)
        return QString();
    // The binary search relies on each row's cells being sorted and unique by column, which
    // parseSheet and doSetCellValue keep.
    const auto it = std::lower_bound(data->cells.begin(), data->cells.end(), col - 1,
                                     [](const Cell &c, int column) { return c.col < column; });
    if (it == data->cells.end() || it->col != col - 1)
        return QString();
    const Cell &cell = *it;
    switch (cell.kind) {
    case Kind::Number:
        return formatNumber(cell.number, *format(cell), m_date1904);
    case Kind::SharedText:
        return formatText(m_sst[cell.text].text, *format(cell));
    case Kind::OwnText:
        return formatText(m_texts[cell.text], *format(cell));
    case Kind::Bool:
        return cell.text ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Kind::Error:
        return errorText(quint8(cell.text));
    // Blank cells and formulas with an empty result give an empty string.
    default:
        return QString();
    }
}

QStringList XlsWorkbook::rowStrings(int row, int columns) const
{
    // The list always has columns entries, empty where no cell is. Cells are sorted, so the loop
    // stops at the first one past the range.
    QStringList texts(QList<QString>(std::max(0, columns)));
    const RowData *data = this->row(row);
    if (!data)
        return texts;
    for (const Cell &cell : data->cells) {
        if (cell.col >= columns)
            break;
        texts[cell.col] = getStringFromCell(row, cell.col + 1);
    }
    return texts;
}

// A formula whose result the file gives as empty: what a writer that cannot calculate leaves behind.
bool XlsWorkbook::formulaWithoutResult(int row, int col) const
{
    const RowData *data = this->row(row);
    if (!data || col < 1)
        return false;
    const auto it = std::lower_bound(data->cells.begin(), data->cells.end(), col - 1,
                                     [](const Cell &c, int column) { return c.col < column; });
    return it != data->cells.end() && it->col == col - 1 && it->kind == Kind::EmptyResult;
}

bool XlsWorkbook::isOlderThanExcel97() const
{
    // Any version before BIFF8 counts as older.
    return m_biff < 8;
}

// ---------------------------------------------------------------------------------------------------------------
// Changing

int XlsWorkbook::maxRows() const
{
    // These are the row limits doSetCellValue checks against, and the length of the currentRow map
    // that deleteRows creates.
    return m_biff == 8 ? 65536 : 16384;
}

const char *XlsWorkbook::pieceData(const Piece &piece) const
{
    // poolPiece only appends to m_pool, so the offset of an earlier pooled piece stays valid.
    return (piece.pooled ? m_pool.constData() : m_stream.constData()) + piece.offset;
}

XlsWorkbook::Piece XlsWorkbook::poolPiece(const QByteArray &bytes, quint16 colFirst, quint16 colLast)
{
    // The new bytes go at the current end of the pool, which becomes the piece's offset.
    Piece piece{quint32(m_pool.size()), quint32(bytes.size()), true, colFirst, colLast};
    m_pool.append(bytes);
    return piece;
}

quint16 XlsWorkbook::defaultXf(const Sheet &sheet, int row, int col) const
{
    // The row's own format when it has one, else the column's, else the workbook's default cell format.
    if (size_t(row) < sheet.rows.size()) {
        // Only a BIFF5+ ROW record with at least 16 body bytes is examined. Bit 0x80 of body byte
        // 12 gives the row its own XF, in the low 12 bits of the word at body 14.
        const Piece &rec = sheet.rows[size_t(row)].rowRecord;
        if (rec.length >= 20 && m_biff >= 5) {
            const char *body = pieceData(rec) + 4;
            if (quint8(body[12]) & 0x80)
                return u16(body + 14) & 0x0FFF;
        }
    }
    const char *d = m_stream.constData();
    // COLINFO records lie before the cell table. The first whose column range at body 0 and 2
    // holds col gives its XF at body 6.
    for (quint32 pos = sheet.start; pos + 4 <= sheet.tableStart;) {
        const quint16 id = u16(d + pos);
        const quint16 length = u16(d + pos + 2);
        if (id == ColInfo && length >= 8 && u16(d + pos + 4) <= col && col <= u16(d + pos + 6))
            return u16(d + pos + 10);
        pos += 4 + length;
    }
    // XF 15 is used only when more than 15 XF records were read, and otherwise 0.
    return m_xfFormat.size() > 15 ? 15 : 0;
}

bool XlsWorkbook::moveAnchor(Sheet &sheet, int fromRow, int afterCol, const Piece &anchor)
{
    // The cell holding a shared, array or table formula goes away: the next cell that uses it takes the records
    // over, and every user is pointed at that cell when written.
    const char *record = pieceData(anchor);
    // A formula that does not point at another cell is not an anchor user, so there is nothing to
    // hand over.
    quint32 anchorKey = 0;
    if (!sharedTarget(record, m_biff, anchorKey))
        return true;
    QByteArray ranges;
    // The anchor's range records are the attached records after its FORMULA record within the same
    // piece.
    for (quint32 q = 4u + u16(record + 2); q + 4 <= anchor.length;) {
        const quint16 id = u16(record + q);
        const quint16 length = u16(record + q + 2);
        if (q + 4 + length > anchor.length)
            break;
        if (isRangeId(id))
            ranges.append(record + q, 4 + length);
        q += 4 + length;
    }
    if (ranges.isEmpty())
        return true;
    // Follows earlier hand-overs to the anchor's current cell. The step count is bounded by the
    // map's size plus one, so a chain that loops cannot run forever.
    auto resolve = [&sheet](quint32 key) {
        for (size_t guard = 0; guard <= sheet.anchorMoves.size(); ++guard) {
            const auto it = sheet.anchorMoves.find(key);
            if (it == sheet.anchorMoves.end())
                break;
            key = it->second;
        }
        return key;
    };
    // The search starts right of afterCol in fromRow and goes on through all later rows in table
    // order. Stray pieces are skipped.
    for (size_t r = size_t(fromRow); r < sheet.rows.size(); ++r) {
        for (Piece &piece : sheet.rows[r].pieces) {
            if (piece.colFirst == strayColumn || (r == size_t(fromRow) && int(piece.colFirst) <= afterCol))
                continue;
            const char *data = pieceData(piece);
            quint32 key = 0;
            if (!isFormulaId(u16(data), m_biff) || !sharedTarget(data, m_biff, key) || resolve(key) != anchorKey)
                continue;
            const quint16 firstLength = 4 + u16(data + 2);
            QByteArray bytes(data, firstLength);
            // The new anchor's key comes from its own row and column words at body 0 and 2. Its
            // tokens then point at itself, and each range record's first row is set to its row.
            const quint32 ownKey = (quint32(u16(data + 4)) << 16) | u16(data + 6);
            setSharedTarget(bytes.data(), m_biff, ownKey);
            QByteArray moved = ranges;
            for (int q = 0; q + 8 <= moved.size(); q += 4 + u16(moved.constData() + q + 2))
                setU16(moved.data() + q + 4, quint16(ownKey >> 16));
            bytes.append(moved);
            // The rest of the user's own piece, such as its STRING record, follows the moved range
            // records.
            bytes.append(data + firstLength, int(piece.length) - firstLength);
            piece = poolPiece(bytes, piece.colFirst, piece.colLast);
            // writeSheet uses this entry to repoint the other users of the old anchor at the new
            // one.
            sheet.anchorMoves[anchorKey] = ownKey;
            return true;
        }
    }
    return true;
}

// Removes every piece covering col in row, the 0-based index, before a new cell is written there.
// For BIFF2 it hands back the three attribute bytes of the old record. A LabelSst record removed
// lowers m_sstRefChange, so the SST's total reference count stays right.
bool XlsWorkbook::releaseColumn(Sheet &sheet, int row, int col, QByteArray *attributes)
{
    RowData &data = sheet.rows[size_t(row)];
    for (size_t i = 0; i < data.pieces.size(); ++i) {
        const Piece piece = data.pieces[i];
        if (piece.colFirst == strayColumn || col < piece.colFirst || col > piece.colLast)
            continue;
        const char *record = pieceData(piece);
        const quint16 id = u16(record);
        if (attributes && m_biff == 2 && u16(record + 2) >= 7)
            *attributes = QByteArray(record + 8, 3);
        if (piece.colFirst == piece.colLast) {
            // An anchor formula hands its range records on first, so they are not lost with its
            // piece.
            if (isFormulaId(id, m_biff) && !moveAnchor(sheet, row, piece.colFirst, piece))
                return false;
            if (id == LabelSst)
                --m_sstRefChange;
            data.pieces.erase(data.pieces.begin() + qsizetype(i));
            // i is unsigned. At 0 it wraps, and the loop's ++i brings it back to 0, which is well
            // defined for unsigned types.
            --i;
            continue;
        }
        // MULRK or MULBLANK: what stays left and right of the column keeps its values and formats.
        const int entry = id == MulRk ? 6 : 2;
        // MULRK and MULBLANK entries start at body offset 4, after the row and first column.
        const char *entries = record + 8;
        auto part = [&](int from, int to) -> QByteArray {
            QByteArray out;
            const int count = to - from + 1;
            QByteArray body;
            appendU16(body, quint16(row));
            appendU16(body, quint16(from));
            body.append(entries + entry * (from - piece.colFirst), entry * count);
            if (count == 1) {
                // One remaining entry becomes a plain Rk or Blank record, whose body is row,
                // column and that entry. Longer parts keep the multi-cell id with a last-column
                // word appended. For example, a MULBLANK over columns 2 to 5 released at 3 becomes
                // a BLANK at 2 and a MULBLANK over 4 to 5.
                appendRecord(out, id == MulRk ? Rk : Blank, body);
            } else {
                appendU16(body, quint16(to));
                appendRecord(out, id, body);
            }
            return out;
        };
        std::vector<Piece> parts;
        if (col > piece.colFirst)
            parts.push_back(poolPiece(part(piece.colFirst, col - 1), piece.colFirst, quint16(col - 1)));
        if (col < piece.colLast)
            parts.push_back(poolPiece(part(col + 1, piece.colLast), quint16(col + 1), piece.colLast));
        data.pieces.erase(data.pieces.begin() + qsizetype(i));
        data.pieces.insert(data.pieces.begin() + qsizetype(i), parts.begin(), parts.end());
        // After the parts are inserted, i is left on the last of them, so the loop goes on after
        // them. With no parts the --i and ++i cancel.
        i += parts.size();
        --i;
    }
    return true;
}

quint32 XlsWorkbook::sharedStringIndex(const QString &text)
{
    // The lookup is built on first use, only from strings without formatting runs or phonetic
    // data, so such strings are never reused for plain text. Filling it from the end leaves the
    // lowest index for a text stored twice.
    if (m_sstLookup.isEmpty()) {
        for (size_t i = m_sst.size(); i > 0; --i) {
            const SharedString &s = m_sst[i - 1];
            if (s.runs.isEmpty() && s.phonetic.isEmpty())
                m_sstLookup.insert(s.text, quint32(i - 1));
        }
    }
    const auto it = m_sstLookup.constFind(text);
    if (it != m_sstLookup.constEnd())
        return it.value();
    // A new text is appended. m_sst then outgrows m_sstOriginalCount, and buildStream rebuilds the
    // table.
    m_sst.push_back(SharedString{text, {}, {}});
    m_sstLookup.insert(text, quint32(m_sst.size() - 1));
    return quint32(m_sst.size() - 1);
}

bool XlsWorkbook::doSetCellValue(int row, int col, const QString &text)
{
    Sheet &sheet = m_sheets[size_t(m_active)];
    // row and col are 1-based. Columns stop at 256 whatever the version, and sheets without a cell
    // table cannot take values.
    if (!sheet.cells || row < 1 || col < 1 || row > maxRows() || col > 256)
        return false;
    // The limit is counted in UTF-16 units of the QString: 32767 for BIFF8 and 255 for earlier
    // versions.
    if (text.size() > (m_biff == 8 ? 32767 : 255))
        return false; // longer than a cell of this format holds
    const int r = row - 1;
    const quint16 c = quint16(col - 1);
    if (size_t(r) >= sheet.rows.size())
        sheet.rows.resize(size_t(r) + 1);
    std::vector<Cell> &cells = sheet.rows[size_t(r)].cells;
    auto it = std::lower_bound(cells.begin(), cells.end(), int(c),
                               [](const Cell &cell, int column) { return cell.col < column; });
    const bool exists = it != cells.end() && it->col == c;
    if (!exists && text.isEmpty())
        return true; // an empty text where there is no cell leaves nothing to write
    // An existing cell keeps its XF, so its number format survives. A new cell takes the row's,
    // the column's or the default XF.
    const quint16 xf = exists ? it->xf : defaultXf(sheet, r, c);
    QByteArray attributes(3, '\0');
    // The default attributes are zeros. releaseColumn replaces them only in BIFF2 and only when a
    // record covered the column.
    if (!releaseColumn(sheet, r, c, &attributes))
        return false;

    Cell cell;
    cell.col = c;
    cell.xf = xf;
    QByteArray body;
    appendU16(body, quint16(r));
    appendU16(body, c);
    if (m_biff == 2)
        body.append(attributes);
    else
        appendU16(body, xf);
    quint16 id;
    if (text.isEmpty()) {
        id = m_biff == 2 ? Blank2 : Blank;
        cell.kind = Kind::Blank;
    } else if (m_biff == 8 && m_globalsEnd) { // a worksheet stream of its own has no shared string table
        id = LabelSst;
        cell.kind = Kind::SharedText;
        cell.text = sharedStringIndex(text);
        appendU32(body, cell.text);
        ++m_sstRefChange;
    } else {
        cell.kind = Kind::OwnText;
        cell.text = quint32(m_texts.size());
        m_texts.push_back(text);
        if (m_biff == 8) {
            id = Label;
            body.append(unicodeString(text, 2));
        } else {
            const QByteArray bytes = encode8Bit(text, m_codePage);
            if (m_biff == 2) {
                id = Label2;
                // The BIFF2 count is a single byte.
                body.append(char(bytes.size()));
            } else {
                id = Label;
                appendU16(body, quint16(bytes.size()));
            }
            body.append(bytes);
        }
    }
    QByteArray record;
    appendRecord(record, id, body);
    RowData &data = sheet.rows[size_t(r)];
    const Piece piece = poolPiece(record, c, c);
    // Stray pieces have colFirst 0xFFFF, so the new piece goes before any of them and keeps pieces
    // in column order.
    const auto at =
        std::find_if(data.pieces.begin(), data.pieces.end(), [c](const Piece &p) { return p.colFirst > c; });
    data.pieces.insert(at, piece);
    it = std::lower_bound(data.cells.begin(), data.cells.end(), int(c),
                          [](const Cell &existing, int column) { return existing.col < column; });
    if (it != data.cells.end() && it->col == c)
        *it = cell;
    else
        data.cells.insert(it, cell);
    // touched makes writeSheet widen the ROW record's column range so it covers the new cell.
    data.touched = true;
    sheet.modified = true;
    return true;
}

bool XlsWorkbook::deleteRow(int row)
{
    return deleteRows(row, row);
}

// The rows go in one step: the row table and the map from original rows are each walked once, however many rows.
bool XlsWorkbook::deleteRows(int first, int last)
{
    Sheet &sheet = m_sheets[size_t(m_active)];
    // last may not pass rowCount. first and last are 1-based and inclusive.
    if (!sheet.cells || first < 1 || last < first || last > rowCount())
        return false;
    const int r = first - 1;
    const int count = last - first + 1;
    // Records that sat among the rows' cells without being cells (an embedded chart, say) stay in the sheet.
    std::vector<Piece> strays;
    for (int k = r; k < r + count; ++k) {
        // A copy of the pieces is walked because moveAnchor can rewrite pieces of the sheet while
        // the loop runs.
        for (const Piece piece : std::vector<Piece>(sheet.rows[size_t(k)].pieces)) {
            if (piece.colFirst == strayColumn) {
                strays.push_back(piece);
                continue;
            }
            const quint16 id = u16(pieceData(piece));
            // An anchor among the deleted rows hands its ranges to the next user at or after the
            // row that follows it. k + 1 is that row as a 0-based index, and -1 admits every
            // column.
            if (isFormulaId(id, m_biff) && !moveAnchor(sheet, k + 1, -1, piece))
                return false;
            if (id == LabelSst)
                --m_sstRefChange;
        }
    }
    sheet.rows.erase(sheet.rows.begin() + r, sheet.rows.begin() + r + count);
    if (!strays.empty()) {
        // Kept strays join the last row before the deleted block, else the row now in its place,
        // else the orphans that writeSheet writes after the cell table.
        std::vector<Piece> &into = r > 0                           ? sheet.rows[size_t(r) - 1].pieces
                                   : size_t(r) < sheet.rows.size() ? sheet.rows[size_t(r)].pieces
                                                                   : sheet.orphans;
        into.insert(into.end(), strays.begin(), strays.end());
    }
    // The map runs from original row to current row and starts as the identity over maxRows rows
    // on the first deletion.
    if (sheet.currentRow.empty()) {
        sheet.currentRow.resize(size_t(maxRows()));
        for (size_t i = 0; i < sheet.currentRow.size(); ++i)
            sheet.currentRow[i] = int(i);
    }
    // For example, deleting rows 3 to 4 (r 2, count 2) maps original rows 2 and 3 to -1 and
    // original row 4 to 2. A later deletion maps the current numbers again through the same
    // entries.
    for (int &current : sheet.currentRow) {
        if (current >= r + count)
            current -= count;
        else if (current >= r)
            current = -1;
    }
    sheet.modified = true;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Saving

namespace {

// Where the rows of the original numbering are now: the first and last surviving row of a range.
class RowMap
{
public:
    // m_current is held by reference, so the vector, a sheet's currentRow, must outlive the map.
    // An empty vector means no deletions, and every row maps to itself.
    explicit RowMap(const std::vector<int> &current) : m_current(current)
    {
        if (current.empty())
            return;
        const int n = int(current.size());
        m_next.assign(size_t(n) + 1, INT_MAX);
        m_prev.assign(size_t(n), -1);
        // m_next[i] is the first surviving original row at or after i, or INT_MAX. m_prev[i] is
        // the last surviving row at or before i, or -1. The extra m_next slot ends the backward
        // pass.
        for (int i = n - 1; i >= 0; --i)
            m_next[size_t(i)] = current[size_t(i)] >= 0 ? i : m_next[size_t(i) + 1];
        int last = -1;
        for (int i = 0; i < n; ++i) {
            if (current[size_t(i)] >= 0)
                last = i;
            m_prev[size_t(i)] = last;
        }
    }
    int row(int original) const
    {
        // Rows past the map, and deleted rows, keep their number. Callers that must drop deleted
        // rows use range.
        if (m_current.empty() || original >= int(m_current.size()))
            return original;
        const int now = m_current[size_t(original)];
        return now >= 0 ? now : original;
    }
    // False when every row of the range is gone.
    bool range(int first, int last, int &newFirst, int &newLast) const
    {
        if (m_current.empty()) {
            newFirst = first;
            newLast = last;
            return true;
        }
        const int n = int(m_current.size());
        if (first >= n || last >= n || first > last)
            return false;
        // The range shrinks to its first and last surviving rows. For example, with current [0,
        // -1, -1, 1, 2], range(1, 4) gives 1 to 2, while range(1, 2) has no survivor and fails.
        const int a = m_next[size_t(first)];
        const int b = m_prev[size_t(last)];
        if (a == INT_MAX || b < 0 || a > b)
            return false;
        newFirst = m_current[size_t(a)];
        newLast = m_current[size_t(b)];
        return true;
    }

private:
    const std::vector<int> &m_current;
    std::vector<int> m_next;
    std::vector<int> m_prev;
};

} // namespace

// Writes a modified sheet into out, which holds the whole new stream from its start, so positions
// written into INDEX and DBCELL are stream offsets. Records before the cell table are copied,
// except that INDEX and DIMENSIONS are rebuilt. The table is written in blocks of 32 rows, with
// row numbers, string indexes and anchor links brought up to date. Records after the table are
// copied, with row ranges following deleted rows. sstRemap is empty unless the string table is
// rebuilt.
void XlsWorkbook::writeSheet(QByteArray &out, const Sheet &sheet, const std::vector<quint32> &sstRemap) const
{
    const char *d = m_stream.constData();
    const bool writeIndex = m_biff >= 5 && sheet.index;
    const RowMap map(sheet.currentRow);

    // Extent of the cells for DIMENSIONS and INDEX, with the cells kept beyond the last column.
    int firstRow = -1, lastRow = -1, firstCol = INT_MAX, lastCol = -1;
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        const std::vector<Cell> &cells = sheet.rows[r].cells;
        int first = cells.empty() ? INT_MAX : cells.front().col;
        int last = cells.empty() ? -1 : cells.back().col;
        // Pieces past the last column are never cells, yet they widen the extent so DIMENSIONS
        // still covers them.
        for (const Piece &piece : sheet.rows[r].pieces) {
            if (piece.colFirst != strayColumn && piece.colLast > maxColumn) {
                first = std::min<int>(first, piece.colFirst);
                last = std::max<int>(last, piece.colLast);
            }
        }
        if (last < 0)
            continue;
        if (firstRow < 0)
            firstRow = int(r);
        lastRow = int(r);
        // For example, cells in row 0 at columns 1 to 3 and in row 4 at column 0 give rows 0 to 4
        // and columns 0 to 3. These are written as 0 to 5 and 0 to 4, because the upper bounds are
        // exclusive.
        firstCol = std::min(firstCol, first);
        lastCol = std::max(lastCol, last);
    }
    const bool empty = firstRow < 0;
    // Row blocks of 32 rows, each closed by a DBCELL record when the sheet keeps an INDEX.
    std::vector<int> blockOf;
    int blocks = 0;
    {
        int previous = -1;
        for (size_t r = 0; r < sheet.rows.size(); ++r) {
            const RowData &row = sheet.rows[r];
            // This test matches the one the cell table loop uses to write a block, so blocks
            // equals the number of DBCELLs written when an INDEX is kept.
            if (row.rowRecord.length == 0 && row.pieces.empty())
                continue;
            if (int(r) / 32 != previous) {
                previous = int(r) / 32;
                ++blocks;
            }
        }
    }

    // Records before the cell table.
    qsizetype indexAt = -1;
    quint32 defColWidthAt = 0;
    for (quint32 pos = sheet.start; pos < sheet.tableStart;) {
        const quint16 id = u16(d + pos);
        const quint16 length = u16(d + pos + 2);
        const quint32 next = pos + 4 + length;
        // The INDEX is written under its original id with zeroed fields and a zeroed position for
        // each block. The end of this method patches it once the table's positions are known.
        if (pos + 1 == sheet.index) {
            if (writeIndex) {
                indexAt = out.size();
                QByteArray body(m_biff == 8 ? 16 : 12, '\0');
                body.append(QByteArray(4 * blocks, '\0'));
                appendRecord(out, id, body);
            }
        } else if (id == Dimensions || id == Dimensions2) {
            const qsizetype at = out.size();
            out.append(d + pos, 4 + length);
            char *body = out.data() + at + 4;
            const int rowMic = empty ? 0 : firstRow, rowMac = empty ? 0 : lastRow + 1;
            const int colMic = empty ? 0 : firstCol, colMac = empty ? 0 : lastCol + 1;
            // BIFF8 DIMENSIONS use 32-bit row bounds. The other versions use 16-bit fields, and a
            // record too short for its layout is copied unchanged.
            if (m_biff == 8 && length >= 12) {
                setU32(body, quint32(rowMic));
                setU32(body + 4, quint32(rowMac));
                setU16(body + 8, quint16(colMic));
                setU16(body + 10, quint16(colMac));
            } else if (length >= 8) {
                setU16(body, quint16(rowMic));
                setU16(body + 2, quint16(rowMac));
                setU16(body + 4, quint16(colMic));
                setU16(body + 6, quint16(colMac));
            }
        } else {
            if (id == DefColWidth)
                defColWidthAt = quint32(out.size());
            out.append(d + pos, 4 + length);
        }
        pos = next;
    }

    // The cell table.
    std::vector<quint32> dbCells;
    const quint16 rowId = m_biff == 2 ? Row2 : Row;
    for (size_t blockStart = 0; blockStart < sheet.rows.size(); blockStart += 32) {
        const size_t blockEnd = std::min(sheet.rows.size(), blockStart + 32);
        bool any = false;
        for (size_t r = blockStart; r < blockEnd && !any; ++r)
            any = sheet.rows[r].rowRecord.length || !sheet.rows[r].pieces.empty();
        if (!any)
            continue;
        qsizetype firstRowAt = -1, firstRowEnd = -1;
        std::vector<size_t> rowsWithRecord;
        for (size_t r = blockStart; r < blockEnd; ++r) {
            const RowData &row = sheet.rows[r];
            const qsizetype at = out.size();
            if (row.rowRecord.length) {
                // The row number is rewritten because rows shift in the vector when rows above
                // them are deleted.
                out.append(pieceData(row.rowRecord), row.rowRecord.length);
                char *body = out.data() + at + 4;
                setU16(body, quint16(r));
                if (row.touched && !row.cells.empty() && row.rowRecord.length >= 10) {
                    // Body words 2 and 4 are the first column and the last column plus one. A
                    // touched row only widens them.
                    setU16(body + 2, std::min<quint16>(u16(body + 2), row.cells.front().col));
                    setU16(body + 4, std::max<quint16>(u16(body + 4), quint16(row.cells.back().col + 1)));
                }
            } else if (writeIndex && !row.cells.empty()) {
                // Cells without a ROW record: the row block needs one.
                QByteArray body;
                // The synthesised ROW record uses the row's cell range. Its remaining words are
                // written as fixed values.
                appendU16(body, quint16(r));
                appendU16(body, row.cells.front().col);
                appendU16(body, quint16(row.cells.back().col + 1));
                appendU16(body, 0x00FF);
                appendU32(body, 0);
                appendU32(body, 0x000F0100);
                appendRecord(out, rowId, body);
            } else {
                continue;
            }
            if (firstRowAt < 0) {
                firstRowAt = at;
                firstRowEnd = out.size();
            }
            rowsWithRecord.push_back(r);
        }
        std::vector<qsizetype> cellsAt(blockEnd - blockStart, -1);
        for (size_t r = blockStart; r < blockEnd; ++r) {
            cellsAt[r - blockStart] = out.size();
            for (const Piece &piece : sheet.rows[r].pieces) {
                const qsizetype at = out.size();
                out.append(pieceData(piece), piece.length);
                if (piece.colFirst == strayColumn)
                    continue;
                char *record = out.data() + at;
                // The row word of each record is set to the row's current index. In a multi-record
                // piece only the first record is rewritten here.
                setU16(record + 4, quint16(r));
                // The LabelSst string index sits at record offset 10, body offset 6, and is moved
                // to the string's place in the rebuilt table.
                if (!sstRemap.empty() && piece.length >= 14 && u16(record) == LabelSst &&
                    u32(record + 10) < sstRemap.size())
                    setU32(record + 10, sstRemap[u32(record + 10)]);
                if (sheet.currentRow.empty() && sheet.anchorMoves.empty())
                    continue;
                // Links to shared formula cells and the rows of their ranges follow the deleted rows.
                for (quint32 q = 0; q + 4 <= piece.length;) {
                    char *rec = record + q;
                    const quint16 id = u16(rec);
                    const quint16 length = u16(rec + 2);
                    if (q + 4 + length > piece.length)
                        break;
                    quint32 key = 0;
                    // A user's link is first taken through anchorMoves to the current anchor cell,
                    // and its row through the map from original numbering. The column stays as it
                    // is.
                    if (q == 0 && isFormulaId(id, m_biff) && sharedTarget(rec, m_biff, key)) {
                        for (size_t guard = 0; guard <= sheet.anchorMoves.size(); ++guard) {
                            const auto it = sheet.anchorMoves.find(key);
                            if (it == sheet.anchorMoves.end())
                                break;
                            key = it->second;
                        }
                        key = (quint32(map.row(int(key >> 16))) << 16) | (key & 0xFFFF);
                        setSharedTarget(rec, m_biff, key);
                    } else if (q > 0 && isRangeId(id) && length >= 4) {
                        int first = 0, last = 0;
                        // A range whose rows are all gone is left as it was.
                        if (map.range(u16(rec + 4), u16(rec + 6), first, last)) {
                            setU16(rec + 4, quint16(first));
                            setU16(rec + 6, quint16(last));
                        }
                    }
                    q += 4 + length;
                }
            }
        }
        if (writeIndex) {
            QByteArray body;
            const qsizetype at = out.size();
            // The first field is the distance back from this DBCELL to the block's first ROW
            // record. Then, for each row with a ROW record, comes the distance to its first cell
            // record: from the end of the first ROW record for the first row, from the previous
            // row's cells after that. For example, a first ROW at 4000 and a DBCELL at 5000 give
            // 1000.
            appendU32(body, firstRowAt >= 0 ? quint32(at - firstRowAt) : 0);
            qsizetype previous = firstRowEnd;
            for (size_t r : rowsWithRecord) {
                const qsizetype cellAt = cellsAt[r - blockStart];
                appendU16(body, quint16(std::max<qsizetype>(0, cellAt - previous)));
                previous = cellAt;
            }
            appendRecord(out, DbCell, body);
            dbCells.push_back(quint32(at));
        }
    }

    // Strays that lost every row of the sheet to deletions go directly after the table.
    for (const Piece &piece : sheet.orphans)
        out.append(pieceData(piece), piece.length);

    // Records after the cell table; merged cells, hyperlinks and conditional formats follow deleted rows.
    const bool shifted = !sheet.currentRow.empty() && m_biff == 8;
    bool droppingLink = false; // a hyperlink whose rows are all gone takes its tooltip along
    int droppingFormats = 0;   // CF records still to drop after a CONDFMT whose ranges are all gone
    for (quint32 pos = sheet.tableEnd; pos < sheet.end;) {
        const auto [id, length, next, body] = recordAt(d, pos);
        const bool tooltip = id == HLinkToolTip && length >= 10;
        if (!tooltip)
            droppingLink = false;
        if (id != CondFormatRule)
            droppingFormats = 0;
        if (shifted && (id == HLink || tooltip) && length >= (tooltip ? 10 : 8)) {
            // A tooltip record holds its row range 2 bytes into its body, and a link record at
            // body 0.
            const int at = tooltip ? 2 : 0;
            int first = 0, last = 0;
            // A link whose rows are all gone is dropped, and droppingLink drops the tooltip
            // records directly after it too.
            if (droppingLink || !map.range(u16(body + at), u16(body + at + 2), first, last)) {
                droppingLink = true;
            } else {
                const qsizetype start = out.size();
                out.append(d + pos, 4 + length);
                setU16(out.data() + start + 4 + at, quint16(first));
                setU16(out.data() + start + 4 + at + 2, quint16(last));
            }
        } else if (shifted && id == CondFormatRule && droppingFormats > 0) {
            --droppingFormats;
        } else if (shifted && id == CondFormat && length >= 14 && 14 + 8 * u16(body + 12) <= length) {
            const int count = u16(body + 12);
            QByteArray ranges;
            int kept = 0, top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
            for (int i = 0; i < count; ++i) {
                const char *ref = body + 14 + 8 * i;
                int first = 0, last = 0;
                if (!map.range(u16(ref), u16(ref + 2), first, last))
                    continue;
                appendU16(ranges, quint16(first));
                appendU16(ranges, quint16(last));
                ranges.append(ref + 4, 4);
                top = std::min(top, first);
                bottom = std::max(bottom, last);
                left = std::min<int>(left, u16(ref + 4));
                right = std::max<int>(right, u16(ref + 6));
                ++kept;
            }
            if (kept == 0) {
                // A format with no range left is dropped, and so are the rule records that follow
                // it, as many as the word at body 0 counts.
                droppingFormats = u16(body);
            } else {
                QByteArray rebuilt(body, 4);
                appendU16(rebuilt, quint16(top));
                appendU16(rebuilt, quint16(bottom));
                appendU16(rebuilt, quint16(left));
                appendU16(rebuilt, quint16(right));
                appendU16(rebuilt, quint16(kept));
                rebuilt.append(ranges);
                rebuilt.append(body + 14 + 8 * count, length - 14 - 8 * count);
                appendRecord(out, CondFormat, rebuilt);
            }
        } else if (id == MergedCells && m_biff == 8 && length >= 2) {
            // The count is capped by what the record holds. Without deletions the map changes no
            // rows, but merges of a single cell are still dropped, and a record left with no
            // merges is not written.
            const int count = std::min<int>(u16(d + pos + 4), (length - 2) / 8);
            QByteArray body(2, '\0');
            int kept = 0;
            for (int i = 0; i < count; ++i) {
                const char *ref = d + pos + 6 + 8 * i;
                int first = 0, last = 0;
                if (!map.range(u16(ref), u16(ref + 2), first, last))
                    continue;
                if (first == last && u16(ref + 4) == u16(ref + 6))
                    continue; // one cell is no longer a merge
                appendU16(body, quint16(first));
                appendU16(body, quint16(last));
                body.append(ref + 4, 4);
                ++kept;
            }
            if (kept) {
                setU16(body.data(), quint16(kept));
                appendRecord(out, MergedCells, body);
            }
        } else {
            out.append(d + pos, 4 + length);
        }
        pos = next;
    }

    // The INDEX is patched last, because the DBCELL and DEFCOLWIDTH positions are only known now.
    // BIFF8 holds 32-bit row bounds at 4 and 8 and the DEFCOLWIDTH position at 12. Earlier
    // versions hold 16-bit bounds at 4 and 6 and the position at 8.
    if (indexAt >= 0) {
        char *body = out.data() + indexAt + 4;
        const int rowMic = empty ? 0 : firstRow, rowMac = empty ? 0 : lastRow + 1;
        if (m_biff == 8) {
            setU32(body + 4, quint32(rowMic));
            setU32(body + 8, quint32(rowMac));
            setU32(body + 12, defColWidthAt);
        } else {
            setU16(body + 4, quint16(rowMic));
            setU16(body + 6, quint16(rowMac));
            setU32(body + 8, defColWidthAt);
        }
        char *positions = body + (m_biff == 8 ? 16 : 12);
        for (size_t i = 0; i < dbCells.size() && int(i) < blocks; ++i)
            setU32(positions + 4 * i, dbCells[i]);
    }
}

// Builds the whole new workbook stream: the globals with the shared string table updated or
// rebuilt, then the sheets in stream order. Modified sheets go through writeSheet and the others
// are copied byte for byte, while the bytes between and after substreams are kept. BoundSheet
// positions are patched to each sheet's new start.
QByteArray XlsWorkbook::buildStream() const
{
    const char *d = m_stream.constData();
    QByteArray out;
    out.reserve(m_stream.size() + m_pool.size() + 4096);
    std::vector<qsizetype> boundSheetAt(m_sheets.size(), -1);

    // A rebuilt shared string table keeps only the strings cells still refer to: results of an earlier run that
    // this one overwrote would otherwise pile up run after run. Cells are pointed at their string's new place.
    const bool rebuild = !m_bare && m_globalsEnd && m_sst.size() != m_sstOriginalCount;
    std::vector<quint32> remap;
    std::vector<SharedString> keptStrings;
    quint32 references = 0;
    if (rebuild) {
        // Every LabelSst piece in every sheet counts, modified or not. references becomes the
        // table's new total count.
        std::vector<bool> used(m_sst.size(), false);
        for (const Sheet &sheet : m_sheets)
            for (const RowData &row : sheet.rows)
                for (const Piece &piece : row.pieces) {
                    const char *record = pieceData(piece);
                    if (piece.colFirst == strayColumn || piece.length < 14 || u16(record) != LabelSst)
                        continue;
                    const quint32 index = u32(record + 10);
                    if (index < used.size())
                        used[index] = true;
                    ++references;
                }
        remap.assign(m_sst.size(), 0);
        // Kept strings keep their order and are numbered densely. For example, with five strings
        // of which 0, 2 and 4 are used, 0, 2 and 4 become 0, 1 and 2.
        for (size_t i = 0; i < m_sst.size(); ++i)
            if (used[i]) {
                remap[i] = quint32(keptStrings.size());
                keptStrings.push_back(m_sst[i]);
            }
    }

    if (!m_bare && m_globalsEnd) {
        const quint32 total =
            rebuild ? references : quint32(std::max<qint64>(0, qint64(m_sstTotal) + m_sstRefChange));
        std::vector<std::pair<quint32, quint16>> buckets;
        const int dsst = extSstBucketSize(keptStrings.size());
        bool sstWritten = false;
        // Each bucket is a stream position, an offset and a zero word. The buckets and dsst come
        // from writeSharedStrings and extSstBucketSize.
        auto writeExtSst = [&] {
            QByteArray body;
            appendU16(body, quint16(dsst));
            for (const auto &bucket : buckets) {
                appendU32(body, bucket.first);
                appendU16(body, bucket.second);
                appendU16(body, 0);
            }
            appendRecord(out, ExtSst, body);
        };
        for (quint32 pos = 0; pos < m_globalsEnd;) {
            const quint16 id = u16(d + pos);
            const quint16 length = u16(d + pos + 2);
            if (m_sstEnd && pos == m_sstStart) {
                if (rebuild) {
                    writeSharedStrings(out, total, keptStrings, dsst, buckets);
                } else {
                    const qsizetype at = out.size();
                    out.append(d + m_sstStart, m_sstEnd - m_sstStart);
                    // The copied table keeps its strings, and only the total count at body offset
                    // 0 is replaced.
                    setU32(out.data() + at + 4, total);
                }
                sstWritten = true;
                pos = m_sstEnd;
                continue;
            }
            // The old ExtSst is dropped in a rebuild and replaced only when the new table has been
            // written, because its positions only fit the new one.
            if (rebuild && m_extSstEnd && pos == m_extSstStart) {
                if (sstWritten)
                    writeExtSst();
                pos = m_extSstEnd;
                continue;
            }
            // The new table goes directly before the globals' EOF, which is then copied as usual.
            if (id == Eof && rebuild && !m_sstEnd) {
                // The workbook had no shared string table: it goes at the end of the globals.
                writeSharedStrings(out, total, keptStrings, dsst, buckets);
                writeExtSst();
            }
            if (id == BoundSheet) {
                for (size_t i = 0; i < m_sheets.size(); ++i) {
                    // The BoundSheet's position in the new stream is noted, so its sheet-start
                    // field at body 0 can be set once the sheet is written.
                    if (m_sheets[i].boundSheet == pos)
                        boundSheetAt[i] = out.size();
                }
            }
            out.append(d + pos, 4 + length);
            pos += 4 + length;
        }
    }

    std::vector<size_t> order(m_sheets.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [this](size_t a, size_t b) { return m_sheets[a].start < m_sheets[b].start; });
    quint32 cursor = m_bare ? 0 : m_globalsEnd;
    for (size_t i : order) {
        const Sheet &sheet = m_sheets[i];
        // cursor is the end of the previous substream, or of the globals, so bytes lying outside
        // every substream are kept in place.
        out.append(d + cursor, sheet.start - cursor); // whatever lies between substreams stays
        const quint32 newStart = quint32(out.size());
        if (sheet.modified) {
            writeSheet(out, sheet, remap);
        } else {
            out.append(d + sheet.start, sheet.end - sheet.start);
            for (const RowData &row : sheet.rows)
                for (const Piece &piece : row.pieces) {
                    // An unmodified sheet's pieces still index m_stream, so each record sits at
                    // the same distance from the sheet's new start.
                    char *record = out.data() + newStart + (piece.offset - sheet.start);
                    if (!remap.empty() && !piece.pooled && piece.colFirst != strayColumn && piece.length >= 14 &&
                        u16(record) == LabelSst && u32(record + 10) < remap.size())
                        setU32(record + 10, remap[u32(record + 10)]);
                }
            // The INDEX record holds stream positions, which move with the sheet.
            if (sheet.index && m_biff >= 3 && newStart != sheet.start) {
                const qint64 shift = qint64(newStart) - qint64(sheet.start);
                char *record = out.data() + newStart + (sheet.index - 1 - sheet.start);
                const quint16 length = u16(record + 2);
                char *body = record + 4;
                const int fixed = m_biff == 8 ? 16 : 12;
                if (length >= fixed) {
                    char *pointer = body + fixed - 4;
                    if (u32(pointer))
                        setU32(pointer, quint32(u32(pointer) + shift));
                    for (int at = fixed; at + 4 <= length; at += 4)
                        setU32(body + at, quint32(u32(body + at) + shift));
                }
            }
        }
        if (boundSheetAt[i] >= 0)
            setU32(out.data() + boundSheetAt[i] + 4, newStart);
        cursor = sheet.end;
    }
    // Whatever follows the last substream is kept unchanged.
    out.append(d + cursor, m_stream.size() - cursor);
    return out;
}

namespace {

// Copies every entry of one storage, recursing into sub-storages up to 64 levels deep. Only at the
// top level, where skip is given, is the stream of that name replaced by replacement. An empty
// replacement leaves that stream empty.
bool copyStorage(GsfInfile *from, GsfOutfile *to, const char *skip, const QByteArray &replacement, int depth)
{
    if (depth > 64)
        return false;
    const int count = gsf_infile_num_children(from);
    for (int i = 0; i < count; ++i) {
        const char *name = gsf_infile_name_by_index(from, i);
        const GsfRef<GsfInput> child(gsf_infile_child_by_index(from, i));
        if (!name || !child)
            return false;
        // Storages are told apart from streams the same way as in load.
        const bool storage = GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0;
        const GsfRef<GsfOutput> target(gsf_outfile_new_child(to, name, storage));
        if (!target)
            return false;
        bool ok = true;
        if (storage) {
            guint8 classId[16];
            if (GSF_IS_INFILE_MSOLE(child.get()) &&
                gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(child.get()), classId))
                gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(target.get()), classId);
            ok = copyStorage(GSF_INFILE(child.get()), GSF_OUTFILE(target.get()), nullptr, replacement, depth + 1);
        } else if (skip && qstrcmp(name, skip) == 0) {
            ok = replacement.isEmpty() || gsf_output_write(target.get(), size_t(replacement.size()),
                                                           reinterpret_cast<const guint8 *>(replacement.constData()));
        } else {
            ok = gsf_input_copy(child.get(), target.get());
        }
        // The output is closed even after a failed copy, and a failed close fails the whole copy.
        ok = gsf_output_close(target.get()) && ok;
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

// Reopens the original file from m_file to carry every other stream, storage and class id into a
// new compound file in memory. Only the workbook stream under its original name gets the new
// bytes.
QByteArray XlsWorkbook::buildCompoundFile(const QByteArray &stream, WorkbookError *error) const
{
    initGsf();
    QByteArray result;
    const GsfRef<GsfInput> input(
        gsf_input_memory_new(reinterpret_cast<const guint8 *>(m_file.constData()), m_file.size(), FALSE));
    const GsfRef<GsfInfile> ole(input ? gsf_infile_msole_new(input.get(), nullptr) : nullptr);
    const GsfRef<GsfOutput> memory(gsf_output_memory_new());
    GsfRef<GsfOutfile> outfile(memory ? gsf_outfile_msole_new(memory.get()) : nullptr);
    bool ok = ole && outfile;
    if (ok) {
        guint8 classId[16];
        if (gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(ole.get()), classId))
            gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(outfile.get()), classId);
        const QByteArray name = m_streamName.toUtf8();
        ok = copyStorage(ole.get(), outfile.get(), name.constData(), stream, 0);
        // The outfile must be closed before the memory output's bytes are read, because the
        // compound file is completed on close.
        ok = gsf_output_close(GSF_OUTPUT(outfile.get())) && ok;
    }
    if (ok) {
        const gsf_off_t size = gsf_output_size(memory.get());
        const guint8 *bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()));
        if (bytes && size > 0)
            result = QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(size));
        else
            ok = false;
    }
    outfile.reset(); // released before the memory it wrote to is closed
    if (memory && !gsf_output_is_closed(memory.get()))
        gsf_output_close(memory.get());
    if (!ok) {
        setError(error, workbookerrors::cannotSave(m_path));
        return QByteArray();
    }
    return result;
}

bool XlsWorkbook::doSave(const QString &path, WorkbookError *error)
{
    QByteArray stream = buildStream();
    // A bare stream is written as it is. Otherwise bytes is replaced by the whole compound file.
    QByteArray bytes = stream;
    if (!m_bare) {
        // A workbook stream under 4096 bytes would go to the compound file's small-block store, which not every
        // spreadsheet program reads a workbook from; zeros after the last EOF are what other writers pad with.
        if (stream.size() < 4096)
            stream.append(QByteArray(4096 - stream.size(), '\0'));
        bytes = buildCompoundFile(stream, error);
        // An empty result means buildCompoundFile failed. The error then names the target path.
        if (bytes.isEmpty()) {
            setError(error, workbookerrors::cannotSave(path));
            return false;
        }
    }
    return writeWorkbookFile(path, bytes, error);
}

} // namespace workbook
