/*
 * Maps three-letter ID3v2.2 frame identifiers to their 2.3 forms through a table built once on
 * first use, and converts whole 2.2 frames so they can be written as 2.3. The writer calls
 * convertFrameFromV22 for each frame of a 2.2 tag. Most bodies pass through unchanged; only the
 * picture and link frames have bytes rewritten.
 */
#include "core/formats/Id3v2Convert.h"

#include <QHash>

namespace vireo {

QByteArray id3v22To23Id(QByteArrayView id)
{
    // Built on the first call. A function-local static is initialised once, even when several
    // callers arrive at the same time.
    static const QHash<QByteArray, QByteArray> map = [] {
        static const char *const pairs[][2] = {
            {"BUF", "RBUF"}, {"CNT", "PCNT"}, {"COM", "COMM"}, {"CRA", "AENC"}, {"ETC", "ETCO"},
            {"EQU", "EQUA"}, {"GEO", "GEOB"}, {"IPL", "IPLS"}, {"LNK", "LINK"}, {"MCI", "MCDI"},
            {"MLL", "MLLT"}, {"PIC", "APIC"}, {"POP", "POPM"}, {"REV", "RVRB"}, {"RVA", "RVAD"},
            {"SLT", "SYLT"}, {"STC", "SYTC"}, {"TAL", "TALB"}, {"TBP", "TBPM"}, {"TCM", "TCOM"},
            {"TCO", "TCON"}, {"TCR", "TCOP"}, {"TDA", "TDAT"}, {"TDY", "TDLY"}, {"TEN", "TENC"},
            {"TFT", "TFLT"}, {"TIM", "TIME"}, {"TKE", "TKEY"}, {"TLA", "TLAN"}, {"TLE", "TLEN"},
            {"TMT", "TMED"}, {"TOA", "TOPE"}, {"TOF", "TOFN"}, {"TOL", "TOLY"}, {"TOR", "TORY"},
            {"TOT", "TOAL"}, {"TP1", "TPE1"}, {"TP2", "TPE2"}, {"TP3", "TPE3"}, {"TP4", "TPE4"},
            {"TPA", "TPOS"}, {"TPB", "TPUB"}, {"TRC", "TSRC"}, {"TRD", "TRDA"}, {"TRK", "TRCK"},
            {"TSI", "TSIZ"}, {"TSS", "TSSE"}, {"TT1", "TIT1"}, {"TT2", "TIT2"}, {"TT3", "TIT3"},
            {"TXT", "TEXT"}, {"TXX", "TXXX"}, {"TYE", "TYER"}, {"UFI", "UFID"}, {"ULT", "USLT"},
            {"WAF", "WOAF"}, {"WAR", "WOAR"}, {"WAS", "WOAS"}, {"WCM", "WCOM"}, {"WCP", "WCOP"},
            {"WPB", "WPUB"}, {"WXX", "WXXX"},
            // Frames that common taggers add to 2.2 tags.
            {"TCP", "TCMP"}, {"TST", "TSOT"}, {"TSA", "TSOA"}, {"TSP", "TSOP"}, {"TS2", "TSO2"},
            {"TSC", "TSOC"},
        };
        QHash<QByteArray, QByteArray> m;
        for (const auto &p : pairs)
            m.insert(QByteArray(p[0]), QByteArray(p[1]));
        return m;
    }();
    // An identifier missing from the table, such as CRM, gives an empty array.
    return map.value(id.toByteArray());
}

std::optional<Id3v2Frame> convertFrameFromV22(const Id3v2RawFrame &raw)
{
    // A frame that wasn't read, or that has no 2.3 identifier, gives nothing, and the caller
    // leaves it out of the new tag.
    if (!raw.readable())
        return std::nullopt;
    const QByteArray id = id3v22To23Id(raw.id);
    if (id.isEmpty())
        return std::nullopt;
    QByteArray data = raw.data;
    if (raw.id == "PIC") {
        // enc, 3-letter image format, type, description, data.
        if (data.size() < 5)
            return std::nullopt;
        // Example: JPG gives image/jpeg, PNG gives image/png, and GIF gives image/gif.
        const QByteArray format = data.mid(1, 3).toUpper();
        const QByteArray mime = format == "JPG" ? QByteArray("image/jpeg")
                              : format == "PNG" ? QByteArray("image/png")
                              : "image/" + format.toLower();
        // The three format letters are replaced by the MIME type and a NUL. The encoding byte,
        // picture type, description and image follow unchanged.
        data = data.left(1) + mime + '\0' + data.mid(4);
    } else if (raw.id == "LNK" && data.size() >= 3) {
        // A link body starts with the linked frame's three-letter identifier, which is given its
        // 2.3 form. A link to a frame that 2.3 lacks drops the whole frame.
        const QByteArray linked = id3v22To23Id(QByteArrayView(data).first(3));
        if (linked.isEmpty())
            return std::nullopt;
        data = linked + data.mid(3);
    }
    // 2.2 frames have no flags, so both flag bytes are 0.
    return Id3v2Frame{id, 0, 0, data};
}

} // namespace vireo
