#!/usr/bin/python3
"""Makes labelled.tsv: short tag texts (titles, artists, albums of 1 to 30
characters) in Japanese, Western European languages (every accented letter
and the marks Western tags use), Chinese, Korean and plain ASCII, stored the
ways tags are found in real collections: correctly, in the wrong place, or
encoded in one code page and decoded in another. Each line:

  category <TAB> declared <TAB> expect <TAB> stored bytes (hex) <TAB> text

declared: v1 (ID3v1 bytes), latin1 (ID3v2 encoding 0), utf16 (encoding 1,
with byte-order mark), utf8 (encoding 3). expect:
  genuine    the text as it should be stored: read as `text`, never repaired;
  misplaced  bytes of another encoding where ISO-8859-1 is declared (Shift-JIS
             or UTF-8 in an encoding-0 frame, UTF-8 Japanese in ID3v1): read
             as `text`, and the repair writes `text` so every program reads it;
  garbled    a Unicode frame holding text decoded the wrong way: read as
             stored, repaired to `text`;
  foreign    GBK, Big5 or EUC-KR bytes: never repaired ("uncertain" is right);
  damaged    Latin-1 read as Shift-JIS and saved as Unicode (what earlier
             versions of this program did): repaired when the evidence is
             clear, never repaired wrong;
  truncated  UTF-8 cut inside a character by the 30 bytes of an ID3v1 field:
             read as the start of `text`, never repaired (the bytes cannot
             come back).

usage: make_labelled.py > labelled.tsv
"""
import random
import sys

JA = [
    "夜空の向こう", "さくら", "君に会いたい", "東京タワー", "青い空", "ありがとう", "愛のうた", "夏祭り",
    "雪の降る町", "恋の予感", "星に願いを", "春の風", "花火", "海へ行こう", "約束の場所", "明日への手紙",
    "月光", "風の便り", "はじまりの朝", "虹色の夢", "ひまわり", "さよなら", "ただいま", "おかえり",
    "山田太郎", "佐藤花子", "鈴木一郎", "高橋優子", "田中美咲", "中村まり", "小林健", "森の音楽隊",
    "アイドル", "ラブソング", "メロディー", "ドリーム", "ストーリー", "ハッピーエンド", "クリスマス",
    "ラブ・ストーリー", "ベスト・アルバム", "ライブ 2003", "第一章", "旅立ちの日に", "心の声",
    "朝日", "愛", "夢", "光", "空", "川の流れのように", "遠い日の歌", "白い恋人たち", "赤い糸",
    "東京", "大阪の夜", "北の国から", "京都の雨", "名古屋", "横浜ブルース", "銀河鉄道", "少年時代",
    "あなた", "わたしの人生", "ぼくらの夏", "カラオケ", "ロックンロール", "シングル集", "初恋",
    "ミュージック", "スター", "Love です", "Best of 花", "SAKURA 桜", "ポップス 1999", "夏の歌",
    "夕焼け小焼け", "故郷", "涙そうそう", "千の風になって", "上を向いて歩こう", "島唄", "津軽海峡",
    "宇多田ヒカル", "浜崎あゆみ", "椎名林檎", "中島みゆき", "松任谷由実", "久石譲", "坂本龍一",
    "サザンオールスターズ", "スピッツ", "ゆず", "いきものがかり", "桜坂", "青春", "卒業写真",
    "木綿のハンカチーフ", "時の流れに身をまかせ", "異邦人", "埠頭を渡る風", "瑠璃色の地球",
    "赤いスイートピー", "ルージュの伝言", "真夏の果実", "世界に一つだけの花", "天体観測",
    "粉雪", "未来予想図", "大きな古時計", "さくら（独唱）", "第九", "交響曲第5番", "月の光",
    "アニメ主題歌", "ゲーム音楽", "映画サウンドトラック", "演歌", "童謡", "民謡",
]
JA_HARD = ["薔薇の花", "檸檬", "麒麟", "鬱", "Mr.Childrenの歌", "B'zのテーマ", "ＡＢＣ", "（ライブ）",
           "★スター★", "♪メロディ♪", "～愛～", "第2章", "1/2の夢", "ぼくらの７日間", "嗚呼", "蜩",
           "※ボーナス", "【限定盤】", "～序章～", "Ｌｏｖｅ", "№１"]
JA_HALF = ["ﾊﾞｰｼﾞｮﾝ", "ｱｲﾄﾞﾙ", "ﾗﾌﾞｿﾝｸﾞ", "ｻｸﾗ", "ﾒﾛﾃﾞｨｰ", "ｶﾗｵｹ", "ﾗｲﾌﾞ", "ｵﾘｼﾞﾅﾙ",
           "ＡＢＣ１２３ ｶﾀｶﾅ", "ﾗｲﾌﾞ（ﾃﾞﾓ）"]
JA_LONG = ["はじまりの朝に咲く花火の歌", "君に会いたい夜空の向こうで", "東京タワーの見える部屋から",
           "さよならの代わりに花束を", "ありがとうの言葉を君に"]
WEST_ACCENT = [
    "Motörhead", "Beyoncé", "Sigur Rós", "Café del Mar", "Björk", "Mötley Crüe", "Françoise Hardy",
    "Héroes del Silencio", "Röyksopp", "Señor Coconut", "Ästhetik", "Édith Piaf", "Jürgen Klein",
    "Über Alles", "Déjà Vu", "Crème Brûlée", "São Paulo", "Ação Direta", "Zoë Keating", "Noël",
    "Chloé", "Hélène", "Müller", "Straße", "Niño", "Canción", "Corazón", "Mañana", "Père Ubu",
    "Les Misérables", "Fête de la Musique", "Göteborg", "Malmö", "Ólafur Arnalds", "Jóhann",
    "Für Elise", "Dvořák", "Bøhren", "Årstiderna", "Kärlek", "Æon", "Señorita", "Pequeña",
    "Guðrún", "Añoranza", "Invierno Porteño", "Café Tacvba", "Måneskin", "Maître Gims",
    "Sébastien Tellier", "Ça plane", "Où est", "L'été indien", "Été", "Amélie", "Brûlé",
    "Tú y yo", "Adiós", "Canção do Mar", "Coração", "Irmão", "Vögel", "Grün", "Schön",
    "Café", "Ágætis byrjun", "Música para soñar", "Arrière", "Arrière-pensée", "Águas de Março",
    "À bout de souffle", "Ça ira", "Ève", "Écoute", "Île de France", "Ô Canada", "Ñandú",
    "Ålesund", "Ærø", "Øresund", "Þórsmörk", "Ýmir", "Zürich", "Mädchen", "Grüße", "Hôtel",
    "naïve", "Citroën", "Saint-Saëns", "Œuvres", "Škoda", "Žižek", "façade", "garçon",
    "piñata", "jalapeño", "rosé", "résumé", "fiancée", "São João", "Açaí", "pão", "mãe",
    "Fado Português", "Lisboa à Noite", "Montréal", "Québec", "Tête-à-tête", "Sérénade",
    "Mélodie", "Cœur", "Sœur", "Ægir", "Ísland", "Sjöström", "Håkan", "Göran", "Jönköping",
    "Luleå", "Tromsø", "Bjørn", "Søren", "Arvo Pärt", "Fauré", "Gymnopédie", "Boléro",
    "Étude", "Années", "Händel", "Ibérica", "Albéniz", "Guitarra Española", "Bésame Mucho",
    "Canción Mixteca", "Corazón Espinado", "Días de Sol", "Hoppípolla", "Sæglópur", "Jónsi",
    "Ragnarök", "Þrymskviða", "Ðe Beatles", "Ôde à la joie", "Kõrts", "Ïle", "Ûrsula", "Øyvind",
    "Ëlectronic", "Ìo", "Òmnium", "Ùltima", "Ÿvonne", "Émile", "Ìsola", "Über", "Réveil",
    "L'Été", "Çà et là", "Überall", "Fräulein", "Österreich", "Kaffeehäuser", "Brötchen",
    "Spätzle", "Schnäppchen", "Müsli", "Gemütlichkeit", "Straßenbahn", "Köln", "Düsseldorf",
]
WEST_PLAIN = ["Don’t Stop", "Live – Paris", "Rock & Roll", "Greatest Hits", "Hello…", "Love Me Do",
              "© 1999", "Part ½", "10°C", "Café · Bar", "Lemmy · bass", "Rock · Pop", "1999 – Live",
              "Rock’n’Roll", "Who’s Next", "It’s Over", "“Heroes”", "‘Til Tuesday", "Wait…",
              "… and Justice for All", "© 2004 EMI", "45° North", "1½ Hours", "¼ Mile", "¾ Time",
              "A × B", "¡Hola!", "¿Qué Pasa?", "« Bonjour »", "£5 Note", "€uro Trash", "Pop — Rock",
              "No. 9 • Live", "Mix™", "Brand®", "§ 12", "µ-Ziq", "2² Squared", "Ça – va", "Côte d’Azur",
              "L’Amour", "Vol. ½", "50¢", "¥en", "Side A · Side B", "Intro – Outro", "It’s “Live”",
              "Nº 5", "1º Piso", "Señor – Live ’99"]
ASCII = ["Greatest Hits", "Love Me Do", "Hey Jude", "Bohemian Rhapsody", "Smells Like Teen Spirit",
         "Hotel California", "Imagine", "Yesterday", "Let It Be", "Wonderwall", "Creep", "Karma Police",
         "Paranoid Android", "Blue Monday", "Take On Me", "Africa", "Billie Jean", "Thriller",
         "Like a Prayer", "Purple Rain", "Born to Run", "Heroes", "Space Oddity", "Rocket Man",
         "Dancing Queen", "Waterloo", "Zombie", "Linger", "1979", "Track 01", "Unknown Artist",
         "Various Artists", "Live at Budokan", "Best Of (Remastered)", "Disc 1", "B-Side", "Intro",
         "Outro", "[Bonus Track]", "#1 Hits"]
ZH_S = ["月亮代表我的心", "后来", "朋友", "青花瓷", "小幸运", "晴天", "夜曲", "光年之外", "告白气球",
        "平凡之路", "王小明", "陈红", "张伟", "我们的歌", "北京欢迎你", "大海", "童话", "老男孩",
        "稻香", "七里香", "演员", "说散就散", "成都", "南山南"]
ZH_T = ["周杰倫", "陳奕迅", "鄧麗君", "張學友", "劉德華", "後來", "傳奇", "當愛已成往事", "約定",
        "愛情轉移", "聽海", "黃昏", "與我常在", "紅豆", "匆匆那年"]
KO = ["김건모", "이소라", "사랑해요", "보고 싶다", "아리랑", "봄날", "눈의 꽃", "너를 위해", "서울의 밤",
      "우리 사랑", "그대에게", "첫사랑", "바람", "하늘", "박지민", "최유리", "소나기", "벚꽃 엔딩",
      "밤편지", "좋은 날"]

CP1252_UNDEFINED = {0x81, 0x8D, 0x8F, 0x90, 0x9D}


def cp1252_decode(b):
    return "".join(chr(x) if x in CP1252_UNDEFINED else bytes([x]).decode("cp1252") for x in b)


def enc(text, codec):
    return text.encode(codec)


def rows():
    out = []

    def add(cat, declared, expect, stored, text):
        if declared == "v1" and len(stored) > 30:
            return
        out.append((cat, declared, expect, stored.hex(), text))

    def utf16(t):
        return t.encode("utf-16-le").join([b"\xff\xfe", b""])

    def cp1252(t):
        try:
            return t.encode("cp1252")
        except UnicodeEncodeError:
            return None

    for t in JA + JA_HARD:
        try:
            sjis = enc(t, "cp932")
        except UnicodeEncodeError:
            continue
        kind = "ja-hard" if t in JA_HARD else "ja"
        add(kind + "-v1-cp932", "v1", "genuine", sjis, t)
        add(kind + "-utf16", "utf16", "genuine", utf16(t), t)
        add(kind + "-utf8", "utf8", "genuine", enc(t, "utf-8"), t)
        # Shift-JIS in an ISO-8859-1 frame: the program reads it, others do not.
        add(kind + "-latin1-cp932", "latin1", "misplaced", sjis, t)
        add(kind + "-latin1-utf8", "latin1", "misplaced", enc(t, "utf-8"), t)
        add(kind + "-v1-utf8", "v1", "misplaced", enc(t, "utf-8"), t)
        add(kind + "-utf16-cp932-as-cp1252", "utf16", "garbled", utf16(cp1252_decode(sjis)), t)
        add(kind + "-utf16-cp932-as-latin1", "utf16", "garbled", utf16(sjis.decode("latin-1")), t)
        add(kind + "-utf16-utf8-as-cp1252", "utf16", "garbled", utf16(cp1252_decode(enc(t, "utf-8"))), t)
        try:
            as932 = enc(t, "utf-8").decode("cp932")
            if as932.encode("cp932") == enc(t, "utf-8"):
                add(kind + "-utf16-utf8-as-cp932", "utf16", "garbled", utf16(as932), t)
        except UnicodeDecodeError:
            pass
    for t in JA_HALF:
        add("ja-half-v1-cp932", "v1", "genuine", enc(t, "cp932"), t)
        add("ja-half-utf16", "utf16", "genuine", utf16(t), t)
        add("ja-half-latin1-cp932", "latin1", "misplaced", enc(t, "cp932"), t)
    for t in JA_LONG:
        b = enc(t, "utf-8")[:30]
        if len(b) % 3:
            add("ja-v1-utf8-truncated", "v1", "truncated", b, t)
        add("ja-v1-utf8-truncated", "v1", "truncated", enc("A" + t, "utf-8")[:30], "A" + t)
    for t in WEST_ACCENT + WEST_PLAIN:
        b1252 = cp1252(t)
        kind = "west-plain" if t in WEST_PLAIN else "west"
        add(kind + "-utf16", "utf16", "genuine", utf16(t), t)
        add(kind + "-utf8", "utf8", "genuine", enc(t, "utf-8"), t)
        if t.isascii():
            continue
        # Western text in ID3v1 reads right as it is, in either encoding.
        add(kind + "-v1-utf8", "v1", "genuine", enc(t, "utf-8"), t)
        add(kind + "-latin1-utf8", "latin1", "misplaced", enc(t, "utf-8"), t)
        add(kind + "-utf16-utf8-as-cp1252", "utf16", "garbled", utf16(cp1252_decode(enc(t, "utf-8"))), t)
        if b1252 is not None:
            add(kind + "-latin1", "latin1", "genuine", b1252, t)
            add(kind + "-v1-cp1252", "v1", "genuine", b1252, t)
            # Latin-1 read as Shift-JIS and saved as Unicode (what earlier
            # versions of this program did), where no byte was lost.
            try:
                as932 = b1252.decode("cp932")
                if as932.encode("cp932") == b1252:
                    add(kind + "-utf16-cp1252-as-cp932", "utf16", "damaged", utf16(as932), t)
            except UnicodeDecodeError:
                pass
    for t in ASCII:
        add("ascii-v1", "v1", "genuine", enc(t, "ascii"), t)
        add("ascii-latin1", "latin1", "genuine", enc(t, "ascii"), t)
        add("ascii-utf16", "utf16", "genuine", utf16(t), t)
    for t in ZH_S + ZH_T + KO:
        add("cjk-utf16", "utf16", "genuine", utf16(t), t)
        add("cjk-utf8", "utf8", "genuine", enc(t, "utf-8"), t)
        add("cjk-latin1-utf8", "latin1", "misplaced", enc(t, "utf-8"), t)
    for t in ZH_S:
        add("zh-v1-gbk", "v1", "foreign", enc(t, "gbk"), t)
        add("zh-latin1-gbk", "latin1", "foreign", enc(t, "gbk"), t)
        add("zh-utf16-gbk-as-cp1252", "utf16", "foreign", utf16(cp1252_decode(enc(t, "gbk"))), t)
    for t in ZH_T:
        add("zh-v1-big5", "v1", "foreign", enc(t, "big5"), t)
        add("zh-latin1-big5", "latin1", "foreign", enc(t, "big5"), t)
    for t in KO:
        add("ko-v1-euckr", "v1", "foreign", enc(t, "euc-kr"), t)
        add("ko-latin1-euckr", "latin1", "foreign", enc(t, "euc-kr"), t)
    rnd = random.Random(13)
    rnd.shuffle(out)
    return out


def main():
    sys.stdout.write("# made by make_labelled.py; category, declared, expect, stored bytes (hex), text\n")
    for r in rows():
        sys.stdout.write("\t".join(r) + "\n")


if __name__ == "__main__":
    main()
