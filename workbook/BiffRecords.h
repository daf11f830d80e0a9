#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Building blocks of the binary workbook stream (BIFF2 to BIFF8): record ids, little-endian fields, numbers packed
// as RK values, 8-bit text in the workbook's code page and 16-bit strings that run on into CONTINUE records.
namespace workbook::biff {

// Record ids; the BIFF2 forms of cell records carry a 3-byte attribute block in place of the XF index.
enum RecordId : quint16 {
    Dimensions2 = 0x0000,
    Blank2 = 0x0001,
    Integer2 = 0x0002,
    Number2 = 0x0003,
    Label2 = 0x0004,
    BoolErr2 = 0x0005,
    Formula = 0x0006,
    String2 = 0x0007,
    Row2 = 0x0008,
    Bof2 = 0x0009,
    Eof = 0x000A,
    Index2 = 0x000B,
    Format2 = 0x001E,
    DateMode = 0x0022,
    FilePass = 0x002F,
    Continue = 0x003C,
    CodePage = 0x0042,
    DefColWidth = 0x0055,
    ColInfo = 0x007D,
    BoundSheet = 0x0085,
    MulRk = 0x00BD,
    MulBlank = 0x00BE,
    RString = 0x00D6,
    DbCell = 0x00D7,
    Xf = 0x00E0,
    MergedCells = 0x00E5,
    Sst = 0x00FC,
    LabelSst = 0x00FD,
    ExtSst = 0x00FF,
    CondFormat = 0x01B0,
    CondFormatRule = 0x01B1,
    HLink = 0x01B8,
    Dimensions = 0x0200,
    Blank = 0x0201,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    Formula3 = 0x0206,
    String = 0x0207,
    Row = 0x0208,
    Bof3 = 0x0209,
    Index = 0x020B,
    Array = 0x0221,
    Table = 0x0236,
    Xf3 = 0x0243,
    Rk = 0x027E,
    Formula4 = 0x0406,
    Bof4 = 0x0409,
    Format = 0x041E,
    Xf4 = 0x0443,
    ShrFmla = 0x04BC,
    HLinkToolTip = 0x0800,
    Bof = 0x0809,
};

// Longest record body a BIFF8 writer may emit; longer data goes on in CONTINUE records.
constexpr int maxRecordData = 8224;

inline quint16 u16(const char *p)
{
    return quint16(quint8(p[0]) | (quint8(p[1]) << 8));
}
inline quint32 u32(const char *p)
{
    return quint32(u16(p)) | (quint32(u16(p + 2)) << 16);
}
double f64(const char *p);

// The header of the record that starts at pos in a stream: its id, its body length, its body and where the next
// record starts. The caller has made sure that the four header bytes lie inside the stream.
struct RecordHeader
{
    quint16 id;
    quint16 length;
    quint32 next;
    const char *body;
};
inline RecordHeader recordAt(const char *stream, quint32 pos)
{
    const quint16 length = u16(stream + pos + 2);
    return {u16(stream + pos), length, pos + 4 + length, stream + pos + 4};
}

inline void setU16(char *p, quint16 v)
{
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8);
}
inline void setU32(char *p, quint32 v)
{
    setU16(p, quint16(v & 0xFFFF));
    setU16(p + 2, quint16(v >> 16));
}
void appendU16(QByteArray &out, quint16 v);
void appendU32(QByteArray &out, quint32 v);
// Appends a record header and body (the body must fit one record).
void appendRecord(QByteArray &out, quint16 id, const QByteArray &data);

// The number an RK value stands for.
double rkValue(quint32 rk);

// 8-bit text in the workbook's code page (CODEPAGE record value): Windows-1252 for the usual values, the named code
// page (Cyrillic, Mac Roman, the East Asian double-byte pages, ...) where the system converts it, Latin-1 else.
QString decode8Bit(const char *p, int length, int codePage);
// Text to the code page; characters it cannot show become '?'.
QByteArray encode8Bit(const QString &text, int codePage);

// A BIFF8 unicode string (character count, flags, characters) as record data: compressed when every character fits
// in one byte. countBytes is 1 or 2.
QByteArray unicodeString(const QString &text, int countBytes);

// Reads BIFF8 strings from a record body followed by its CONTINUE bodies, where a string's characters may run on
// into the next body after a repeated flags byte. Every read fails (returns false) instead of running past the data.
class ContinuedReader
{
public:
    struct Part
    {
        const char *data;
        int size;
    };
    explicit ContinuedReader(std::vector<Part> parts) : m_parts(std::move(parts)) {}

    bool readBytes(int count, QByteArray *into); // into may be null to skip
    bool readU16(quint16 &v);
    bool readU32(quint32 &v);
    // An XLUnicodeRichExtendedString (SST entry) or, without rich and phonetic parts, an XLUnicodeString.
    // runs and phonetic receive the raw formatting runs and phonetic block (may be null).
    bool readString(int countBytes, QString &text, QByteArray *runs = nullptr, QByteArray *phonetic = nullptr);
    qint64 remaining() const;

private:
    bool nextPart();
    std::vector<Part> m_parts;
    size_t m_part = 0;
    int m_pos = 0;
};

// One string of the shared string table with the formatting runs and phonetic block it came with.
struct SharedString
{
    QString text;
    QByteArray runs;     // 4 bytes a run
    QByteArray phonetic; // ExtRst block
};

// Writes the SST record and its CONTINUE records to out (whose size is the absolute stream position), and fills
// bucketStarts with (stream position, offset inside its record) of every dsst-th string for the EXTSST record.
void writeSharedStrings(QByteArray &out, quint32 totalRefs, const std::vector<SharedString> &strings, int dsst,
                        std::vector<std::pair<quint32, quint16>> &bucketStarts);
// Strings per EXTSST bucket for a table of `count` strings.
int extSstBucketSize(size_t count);

} // namespace workbook::biff
