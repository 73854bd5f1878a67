#!/usr/bin/env python3
"""One-off converter: public food composition and reference-intake figures ->
the tab-separated seed files under data/seed/ that the database generator loads.

Run once when the source figures change; the output is committed and the build
never reads the source folder.

    tools/convert_reference_data.py <source-folder> <repo>/data/seed

Review a run first: convert into a scratch folder and list every cell that
would change with tools/diff_seed.py data/seed <scratch-folder>.

Seed file layout: first line = column names, one row per line, tab-separated,
UTF-8. A field "\\N" is NULL; every other field is taken as written.

Everything that is not in the source figures (classifications, household
units, display texts, activity-level texts, standard-weight coefficients and
the few energy tables not in the files) is authored here, each with its rule.
"""

import os
import re
import sys

NULL = "\\N"

# ---------------------------------------------------------------------------
# Value parsing

def num(text):
    """A composition value as a number. "Tr", "-", "*" and empty read as 0,
    "(n)" as n; marks such as "†" are dropped."""
    t = text.strip().replace("†", "")
    for ch in "()（）":
        t = t.replace(ch, "")
    t = t.strip()
    if t in ("", "-", "*", "Tr", "tr"):
        return 0.0
    try:
        return float(t)
    except ValueError:
        raise ValueError("unreadable value %r" % text)


def fmt(x):
    """Shortest text of a number, without a trailing ".0"."""
    if x == int(x) and abs(x) < 1e15:
        return str(int(x))
    return ("%.6f" % x).rstrip("0").rstrip(".")


def read_table(path, key_column=None):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    header = [h.strip() for h in lines[0].split("\t")]
    rows = []
    for line in lines[1:]:
        if not line.strip():
            continue
        cells = line.split("\t")
        cells += [""] * (len(header) - len(cells))
        rows.append(dict(zip(header, cells)))
    if key_column:
        return {r[key_column].strip(): r for r in rows}
    return rows


def write_seed(folder, name, columns, rows):
    path = os.path.join(folder, name + ".tsv")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\t".join(columns) + "\n")
        for r in rows:
            cells = []
            for v in r:
                if v is None:
                    cells.append(NULL)
                elif isinstance(v, float):
                    cells.append(fmt(v))
                else:
                    s = str(v)
                    if "\t" in s or "\n" in s:
                        raise ValueError("tab or newline in %r" % s)
                    cells.append(s)
            f.write("\t".join(cells) + "\n")
    print("%-28s %5d rows" % (name, len(rows)))

# ---------------------------------------------------------------------------
# Nutrient properties of the food master, in column order.
# (Col, source, display name, print header lines, unit, decimals, shown by default)
# source: a column of the main table, "FA:x"/"FIB:x"/"OA:x" for the supplementary
# tables, "NOTE:word" for a value stated in the remarks, "VOL" for the volume
# conversion of the remarks, "" for no source (shipped as 0).
# Units write micro as the Greek mu (U+03BC): the micro sign has no place in
# the code page the reports print in.

NUTRIENTS = [
    ("Ene", "ENERC_KCAL", "ｴﾈﾙｷﾞｰ", ("ｴﾈﾙｷﾞｰ", "", ""), "kcal", 0, 1),
    ("Wat", "WATER", "水分", ("水分", "", ""), "g", 1, 0),
    ("Pro", "PROT", "たんぱく質", ("たんぱく", "質", ""), "g", 1, 1),
    ("Ami", "PROTCAA", "アミノ酸組成によるたんぱく質", ("ｱﾐﾉ酸組成", "による", "たんぱく質"), "g", 1, 0),
    ("Lip", "FAT", "脂質", ("脂質", "", ""), "g", 1, 1),
    ("Tri", "FATNLEA", "トリアシルグリセロール当量", ("ﾄﾘｱｼﾙ", "ｸﾞﾘｾﾛｰﾙ", "当量"), "g", 1, 0),
    ("Car", "CHOCDF", "炭水化物", ("炭水化物", "", ""), "g", 1, 1),
    ("Ash", "ASH", "灰分", ("灰分", "", ""), "g", 1, 0),
    ("Nat", "NA", "ナトリウム", ("ﾅﾄﾘｳﾑ", "", ""), "mg", 0, 0),
    ("Kal", "K", "カリウム", ("ｶﾘｳﾑ", "", ""), "mg", 0, 1),
    ("Cal", "CA", "カルシウム", ("ｶﾙｼｳﾑ", "", ""), "mg", 0, 1),
    ("Mag", "MG", "マグネシウム", ("ﾏｸﾞﾈ", "ｼｳﾑ", ""), "mg", 0, 1),
    ("Pho", "P", "リン", ("ﾘﾝ", "", ""), "mg", 0, 1),
    ("Iro", "FE", "鉄", ("鉄", "", ""), "mg", 1, 1),
    ("Zin", "ZN", "亜鉛", ("亜鉛", "", ""), "mg", 1, 1),
    ("Cop", "CU", "銅", ("銅", "", ""), "mg", 2, 0),
    ("Man", "MN", "マンガン", ("ﾏﾝｶﾞﾝ", "", ""), "mg", 2, 0),
    ("Iod", "ID", "ヨウ素", ("ﾖｳ素", "", ""), "μg", 0, 0),
    ("Sel", "SE", "セレン", ("ｾﾚﾝ", "", ""), "μg", 0, 0),
    ("Chr", "CR", "クロム", ("ｸﾛﾑ", "", ""), "μg", 0, 0),
    ("Mol", "MO", "モリブデン", ("ﾓﾘﾌﾞ", "ﾃﾞﾝ", ""), "μg", 0, 0),
    ("Ret", "RETOL", "レチノール", ("ﾚﾁﾉｰﾙ", "", ""), "μg", 0, 0),
    ("Caa", "CARTA", "α-カロテン", ("α-", "ｶﾛﾃﾝ", ""), "μg", 0, 0),
    ("Cab", "CARTB", "β-カロテン", ("β-", "ｶﾛﾃﾝ", ""), "μg", 0, 0),
    ("Cry", "CRYPXB", "β-クリプトキサンチン", ("β-ｸﾘﾌﾟﾄ", "ｷｻﾝﾁﾝ", ""), "μg", 0, 0),
    ("BCa", "CARTBEQ", "β-カロテン当量", ("β-ｶﾛﾃﾝ", "当量", ""), "μg", 0, 0),
    ("ERe", "VITA_RAE", "ビタミンA", ("ﾋﾞﾀﾐﾝA", "ﾚﾁﾉｰﾙ", "活性当量"), "μg", 0, 1),
    ("ViD", "VITD", "ビタミンD", ("ﾋﾞﾀﾐﾝD", "", ""), "μg", 1, 1),
    ("ToA", "TOCPHA", "ビタミンE", ("ﾋﾞﾀﾐﾝE", "α-ﾄｺ", "ﾌｪﾛｰﾙ"), "mg", 1, 1),
    ("ToB", "TOCPHB", "β-トコフェロール", ("β-ﾄｺ", "ﾌｪﾛｰﾙ", ""), "mg", 1, 0),
    ("ToG", "TOCPHG", "γ-トコフェロール", ("γ-ﾄｺ", "ﾌｪﾛｰﾙ", ""), "mg", 1, 0),
    ("ToD", "TOCPHD", "δ-トコフェロール", ("δ-ﾄｺ", "ﾌｪﾛｰﾙ", ""), "mg", 1, 0),
    ("ViK", "VITK", "ビタミンK", ("ﾋﾞﾀﾐﾝK", "", ""), "μg", 0, 0),
    ("VB1", "THIA", "ビタミンB1", ("ﾋﾞﾀﾐﾝB1", "", ""), "mg", 2, 1),
    ("VB2", "RIBF", "ビタミンB2", ("ﾋﾞﾀﾐﾝB2", "", ""), "mg", 2, 1),
    ("Nia", "NIA", "ナイアシン", ("ﾅｲｱｼﾝ", "", ""), "mg", 1, 0),
    ("VB6", "VITB6A", "ビタミンB6", ("ﾋﾞﾀﾐﾝB6", "", ""), "mg", 2, 0),
    ("B12", "VITB12", "ビタミンB12", ("ﾋﾞﾀﾐﾝB12", "", ""), "μg", 1, 0),
    ("Fol", "FOL", "葉酸", ("葉酸", "", ""), "μg", 0, 0),
    ("Pan", "PANTAC", "パントテン酸", ("ﾊﾟﾝﾄﾃﾝ酸", "", ""), "mg", 2, 0),
    ("Bio", "BIOT", "ビオチン", ("ﾋﾞｵﾁﾝ", "", ""), "μg", 1, 0),
    ("ViC", "VITC", "ビタミンC", ("ﾋﾞﾀﾐﾝC", "", ""), "mg", 0, 1),
    ("Sat", "FA:FASAT", "飽和脂肪酸", ("飽和", "脂肪酸", ""), "g", 2, 1),
    ("Mon", "FA:FAMS", "一価不飽和脂肪酸", ("一価不飽和", "脂肪酸", ""), "g", 2, 0),
    ("Pol", "FA:FAPU", "多価不飽和脂肪酸", ("多価不飽和", "脂肪酸", ""), "g", 2, 0),
    ("Cho", "CHOLE", "コレステロール", ("ｺﾚｽﾃ", "ﾛｰﾙ", ""), "mg", 0, 1),
    ("Sol", "FIB:SOL", "水溶性食物繊維", ("水溶性", "食物繊維", ""), "g", 1, 0),
    ("Ins", "FIB:INS", "不溶性食物繊維", ("不溶性", "食物繊維", ""), "g", 1, 0),
    ("Tot", "FIB", "食物繊維総量", ("食物繊維", "総量", ""), "g", 1, 1),
    ("ESa", "NACL_EQ", "食塩相当量", ("食塩", "相当量", ""), "g", 1, 1),
    ("Alc", "ALC", "アルコール", ("ｱﾙｺｰﾙ", "", ""), "g", 1, 0),
    ("Ntr", "NOTE:硝酸イオン", "硝酸イオン", ("硝酸", "ｲｵﾝ", ""), "g", 1, 0),
    ("The", "NOTE:テオブロミン", "テオブロミン", ("ﾃｵﾌﾞﾛﾐﾝ", "", ""), "g", 1, 0),
    ("Caf", "NOTE:カフェイン", "カフェイン", ("ｶﾌｪｲﾝ", "", ""), "g", 2, 0),
    ("Tan", "NOTE:タンニン", "タンニン", ("ﾀﾝﾆﾝ", "", ""), "g", 2, 0),
    ("Pfe", "NOTE:ポリフェノール", "ポリフェノール", ("ﾎﾟﾘﾌｪﾉｰﾙ", "", ""), "g", 1, 0),
    ("Ace", "OA:ACEAC", "酢酸", ("酢酸", "", ""), "g", 1, 0),
    ("Cft", "", "調理油", ("調理油", "", ""), "g", 1, 0),
    ("Ora", "OA:OA", "有機酸", ("有機酸", "", ""), "g", 1, 0),
    ("Vlm", "VOL", "容量", ("容量", "", ""), "mL", 0, 0),
]
assert len(NUTRIENTS) == 60


def digits_format(d):
    return "0" if d == 0 else "0." + "0" * d

# ---------------------------------------------------------------------------
# Classifications (authored). The food groups are the composition table's own
# 18 groups, one minor group each; 190 holds foods of no group (the older
# version's import assigns it).

FOOD_GROUPS = [
    (1, "穀類"), (2, "いも及びでん粉類"), (3, "砂糖及び甘味類"), (4, "豆類"),
    (5, "種実類"), (6, "野菜類"), (7, "果実類"), (8, "きのこ類"), (9, "藻類"),
    (10, "魚介類"), (11, "肉類"), (12, "卵類"), (13, "乳類"), (14, "油脂類"),
    (15, "菓子類"), (16, "し好飲料類"), (17, "調味料及び香辛料類"),
    (18, "調理済み流通食品類"), (19, "その他"),
]

# Diabetes exchange groups: the first nine head the report columns H1..H6, F1, F2, F4.
TOU_GROUPS = [
    (1, "表1", "穀物・いも"), (2, "表2", "果物"), (3, "表3", "魚・肉・卵・大豆"),
    (4, "表4", "牛乳・乳製品"), (5, "表5", "油脂"), (6, "表6", "野菜・海藻・きのこ"),
    (7, "調味料", "付録"), (8, "嗜好食品", "付録"), (9, "その他", "分類なし"),
]

# Kidney-diet exchange groups (12, report columns H1..H12); 10 = no group
# (the older version's import assigns it).
ZIN_GROUPS = [
    (1, "表1", "穀類", "ご飯・パン・めん"), (2, "表2", "果実・種実・いも", "果実・いも"),
    (3, "表3", "魚介・肉・卵・豆・乳", "たんぱく質食品"), (4, "表4", "野菜", "野菜"),
    (5, "表5", "砂糖・でん粉", "砂糖・でん粉"), (6, "表6", "油脂", "油脂"),
    (7, "別表1", "きのこ・海藻", "きのこ・海藻"), (8, "別表2", "嗜好飲料", "嗜好飲料"),
    (9, "別表3", "菓子", "菓子"), (10, "その他", "分類なし", "分類なし"),
    (11, "別表4", "調味料", "調味料"), (12, "別表5", "治療用特殊食品", "特殊食品"),
]

SOY = ("だいず", "大豆", "豆腐", "とうふ", "納豆", "なっとう", "豆乳", "ゆば", "おから",
       "油揚げ", "生揚げ", "がんもどき", "きな粉", "凍り豆腐", "テンペ")
STARCHY_VEG = ("かぼちゃ", "スイートコーン", "とうもろこし", "れんこん", "ゆりね", "くわい")
STARCHY_SEEDS = ("くり", "ぎんなん", "はす")
STARCH = ("でん粉", "くずきり", "はるさめ", "タピオカ", "くず粉", "かたくり")
FATTY_MEAT = ("脂身", "ばら", "ベーコン")
ANIMAL_FATS = ("バター", "ラード", "牛脂", "魚油")


def classify(fg, name):
    """(syou_cd, D_S, tou_cd, zin_cd) of a food by its group and, where a group
    mixes exchange groups, by words of its name."""
    has = lambda words: any(w in name for w in words)
    syou = fg * 10
    ds = 1 if fg in (10, 11, 12, 13) or (fg == 14 and has(ANIMAL_FATS)) else 2
    if fg == 1:
        tou, zin = 1, 1
    elif fg == 2:
        tou, zin = 1, (5 if has(STARCH) else 2)
    elif fg == 3:
        tou, zin = 7, 5
    elif fg == 4:
        tou, zin = (3 if has(SOY) else 1), 3
    elif fg == 5:
        tou, zin = (1 if has(STARCHY_SEEDS) else 5), 2
    elif fg == 6:
        tou, zin = (1 if has(STARCHY_VEG) else 6), 4
    elif fg == 7:
        tou, zin = (5 if has(("アボカド", "オリーブ")) else 2), 2
    elif fg in (8, 9):
        tou, zin = 6, 7
    elif fg == 10:
        tou, zin = 3, 3
    elif fg == 11:
        tou, zin = (5 if has(FATTY_MEAT) else 3), 3
    elif fg == 12:
        tou, zin = 3, 3
    elif fg == 13:
        if has(("チーズ",)):
            tou = 3
        elif has(("アイスクリーム", "ラクトアイス", "アイスミルク", "ソフトクリーム")):
            tou = 8
        elif has(("クリーム",)):
            tou = 5
        else:
            tou = 4
        zin = 3
    elif fg == 14:
        tou, zin = 5, 6
    elif fg == 15:
        tou, zin = 8, 9
    elif fg == 16:
        tou, zin = 8, 8
    elif fg == 17:
        tou, zin = 7, 11
    else:
        tou, zin = 9, 10
    return syou, ds, tou, zin

# ---------------------------------------------------------------------------
# Household units of everyday foods (authored from common kitchen use: grams of
# edible part per unit). Each names the food it expects, so a renumbered source
# fails loudly instead of giving a wrong unit.

COMMON_UNITS = [
    ("01088", "精白米　うるち米", "茶碗1杯", 150),
    ("01026", "角形食パン　食パン", "1枚", 60),
    ("01034", "ロールパン", "1個", 30),
    ("01117", "もち", "1個", 50),
    ("01039", "うどん　ゆで", "1玉", 230),
    ("01128", "そば　ゆで", "1玉", 170),
    ("12004", "鶏卵　全卵　生", "1個", 50),
    ("07107", "バナナ", "1本", 100),
    ("07148", "りんご　皮なし", "1個", 250),
    ("07027", "うんしゅうみかん", "1個", 80),
    ("06153", "たまねぎ", "1個", 190),
    ("06212", "にんじん", "1本", 150),
    ("06182", "トマト", "1個", 150),
    ("06065", "きゅうり", "1本", 100),
    ("02017", "じゃがいも", "1個", 135),
    ("04032", "木綿豆腐", "1丁", 300),
    ("04046", "糸引き納豆", "1ﾊﾟｯｸ", 40),
    ("04040", "油揚げ", "1枚", 30),
    ("13040", "プロセスチーズ", "1枚", 18),
    ("11186", "ウインナーソーセージ", "1本", 15),
]

# Spoon and cup measures from the remarks' volume conversion "100 mL: x g".
MEASURES = [("小さじ1", 5.0), ("大さじ1", 15.0), ("カップ1", 200.0)]

VOLUME_RE = re.compile(r"100\s*m[lL]\s*[：:]\s*([0-9.]+)\s*g")
MASS_RE = re.compile(r"100\s*g\s*[：:]\s*([0-9.]+)\s*m[lL]")


def note_value(notice, word):
    """The amount stated in the remarks as "word： x g" (Tr reads 0)."""
    m = re.search(re.escape(word) + r"\s*[：:]\s*([（(]?)\s*(Tr|[0-9.]+)", notice)
    if not m:
        return 0.0
    return 0.0 if m.group(2) == "Tr" else float(m.group(2))

# ---------------------------------------------------------------------------
# Reference-intake properties (authored from how the reference intakes are
# stated). Keys are at most 5 characters except the three the program names.
# (Col, eqNpCol, ForEnergy, source name, value use, display name, unit, digits,
#  shown, DG kind)
# value use: "abs" the g/mg values; "dg" only the dietary goal (energy share).
# DG kind: 0 Equal, 1 Under (未満), 2 Over (以上), 3 Between, 4 below (以下).

IB_PROPS = [
    ("Ene", "Ene", 0, None, None, "ｴﾈﾙｷﾞｰ", "kcal", 0, 1, 0),
    ("Pro", "Pro", 0, "PROTV", "abs", "たんぱく質", "g", 0, 1, 0),
    ("ProEne", "Pro", 4, "PROTV", "dg", "たんぱく質ｴﾈﾙｷﾞｰ比", "%E", 0, 1, 3),
    ("Lip", "Lip", 9, "FATV", "all", "脂質ｴﾈﾙｷﾞｰ比", "%E", 0, 1, 3),
    ("Sat", "Sat", 9, "FASAT", "all", "飽和脂肪酸ｴﾈﾙｷﾞｰ比", "%E", 0, 0, 4),
    ("Car", "Car", 4, "CHOV", "all", "炭水化物ｴﾈﾙｷﾞｰ比", "%E", 0, 1, 3),
    ("Tot", "Tot", 0, "FIB", "all", "食物繊維", "g", 0, 1, 2),
    ("ERe", "ERe", 0, "VITA_RAE", "all", "ビタミンA", "μgRAE", 0, 1, 0),
    ("ViD", "ViD", 0, "VITD", "all", "ビタミンD", "μg", 1, 0, 0),
    ("ToA", "ToA", 0, "TOCPHA", "all", "ビタミンE", "mg", 1, 0, 0),
    ("ViK", "ViK", 0, "VITK", "all", "ビタミンK", "μg", 0, 0, 0),
    ("VB1", "VB1", 0, "THIA", "all", "ビタミンB1", "mg", 1, 1, 0),
    ("VB2", "VB2", 0, "RIBF", "all", "ビタミンB2", "mg", 1, 1, 0),
    ("Nia", "Nia", 0, "NE", "all", "ナイアシン", "mgNE", 0, 0, 0),
    ("VB6", "VB6", 0, "VITB6A", "all", "ビタミンB6", "mg", 1, 0, 0),
    ("B12", "B12", 0, "VITB12", "all", "ビタミンB12", "μg", 1, 0, 0),
    ("Fol", "Fol", 0, "FOL", "all", "葉酸", "μg", 0, 0, 0),
    ("Pan", "Pan", 0, "PANTAC", "all", "パントテン酸", "mg", 0, 0, 0),
    ("Bio", "Bio", 0, "BIOT", "all", "ビオチン", "μg", 0, 0, 0),
    ("ViC", "ViC", 0, "VITC", "all", "ビタミンC", "mg", 0, 1, 0),
    ("Nat", "Nat", 0, "NA", "all", "ナトリウム", "mg", 0, 0, 0),
    ("ESa", "ESa", 0, "NACL_EQ", "all", "食塩相当量", "g", 1, 1, 1),
    ("Kal", "Kal", 0, "K", "all", "カリウム", "mg", 0, 1, 2),
    ("Cal", "Cal", 0, "CA", "all", "カルシウム", "mg", 0, 1, 0),
    ("Mag", "Mag", 0, "MG", "all", "マグネシウム", "mg", 0, 0, 0),
    ("Pho", "Pho", 0, "P", "all", "リン", "mg", 0, 0, 0),
    ("Iro", "Iro", 0, "FE", "all", "鉄", "mg", 1, 1, 0),
    ("Zin", "Zin", 0, "ZN", "all", "亜鉛", "mg", 0, 0, 0),
    ("Cop", "Cop", 0, "CU", "all", "銅", "mg", 1, 0, 0),
    ("Man", "Man", 0, "MN", "all", "マンガン", "mg", 1, 0, 0),
    ("Iod", "Iod", 0, "ID", "all", "ヨウ素", "μg", 0, 0, 0),
    ("Sel", "Sel", 0, "SE", "all", "セレン", "μg", 0, 0, 0),
    ("Chr", "Chr", 0, "CR", "all", "クロム", "μg", 0, 0, 0),
    ("Mol", "Mol", 0, "MO", "all", "モリブデン", "μg", 0, 0, 0),
]

# Female bands in which the person editor allows pregnancy or menstruation
# (ages 10 to 69): their stage and menstruation rows are repeated per band.
PREG_AGE_FROM, PREG_AGE_TO = 10, 69


def band(period_class, start, end):
    """(older_min, older_max) of an age band. Infants in months/100; a band of
    years runs to just below the next whole year so that no fractional age of
    two decimals falls between bands; the open last band ends at 999."""
    if period_class == "m":
        return float(start) / 100.0, float(end) / 100.0
    lo = float(start)
    if end in ("", "-", "999"):
        return lo, 999.0
    return lo, float(end) + 0.99


def intake_value(text):
    """(value, is_increment); None when blank."""
    t = text.strip()
    if t in ("", "-"):
        return None
    if t.startswith("+"):
        return float(t[1:]), True
    return float(t), False


def stage_of(rows_p):
    """Stage numbers 1..3 for the pregnancy rows in source order."""
    return {id(r): i + 1 for i, r in enumerate(rows_p)}


# Upper limits for girls and women that the public conversion leaves empty
# although the published 2020 tables give them (vitamin A, µgRAE/day;
# phosphorus, mg/day, as for men). Left empty, no screen or report would
# ever warn a woman about an excess. Pregnancy and lactation add nothing.
FEMALE_UL = {
    "VITA_RAE": {("m", "0", "5"): 600, ("m", "6", "11"): 600, ("y", "1", "2"): 600,
                 ("y", "3", "5"): 850, ("y", "6", "7"): 1200, ("y", "8", "9"): 1500,
                 ("y", "10", "11"): 1900, ("y", "12", "14"): 2500, ("y", "15", "17"): 2800,
                 ("y", "18", "29"): 2700, ("y", "30", "49"): 2700, ("y", "50", "64"): 2700,
                 ("y", "65", "74"): 2700, ("y", "75", "999"): 2700},
    "P": {("y", "18", "29"): 3000, ("y", "30", "49"): 3000, ("y", "50", "64"): 3000,
          ("y", "65", "74"): 3000, ("y", "75", "999"): 3000},
}


def fill_female_ul(intake):
    """Writes FEMALE_UL into the female base rows; a cell the source fills
    itself must agree with it."""
    done = set()
    for r in intake:
        figures = FEMALE_UL.get(r["name"])
        if figures is None or r["sex"].strip() != "1":
            continue
        key = (r["period_class"], r["reriods"].strip(), r["reriode"].strip())
        if key not in figures:
            continue
        have = r["UL"].strip()
        assert have in ("", "-") or float(have) == figures[key], (r["name"], key, have)
        r["UL"] = str(figures[key])
        done.add((r["name"], key))
    missing = [(n, k) for n, f in FEMALE_UL.items() for k in f if (n, k) not in done]
    assert not missing, missing


def build_intake_table(src_rows, src_name, use, menstruation_rows):
    cols = ["EAR", "RDA", "AI", "UL", "DG", "GoalUL"]

    def values(r):
        v = {}
        for c in ("EAR", "RDA", "AI", "UL"):
            v[c] = intake_value(r[c])
        dmin, dmax = intake_value(r["DG_min"]), intake_value(r["DG_max"])
        if dmin is not None and dmax is not None:
            v["DG"], v["GoalUL"] = dmin, dmax
        elif dmin is not None:
            v["DG"], v["GoalUL"] = dmin, None
        elif dmax is not None:
            v["DG"], v["GoalUL"] = dmax, None
        else:
            v["DG"], v["GoalUL"] = None, None
        if use == "abs":   # grams: the energy-share goal belongs to another table
            v["DG"], v["GoalUL"] = None, None
        elif use == "dg":  # energy share only
            for c in ("EAR", "RDA", "AI", "UL"):
                v[c] = None
        return v

    rows = [r for r in src_rows if r["name"] == src_name]
    base = []      # (sex, lo, hi, values)
    out = []
    for r in rows:
        if r["period_class"] in ("m", "y"):
            lo, hi = band(r["period_class"], r["reriods"], r["reriode"])
            sex = int(r["sex"])
            v = values(r)
            base.append((sex, lo, hi, v))
            out.append([lo, hi, sex, 0, 0] + [v[c][0] if v[c] else 0.0 for c in cols])
    preg_rows = [r for r in rows if r["period_class"] == "p"]
    lact_rows = [r for r in rows if r["period_class"] == "l"]
    stages = [(i + 1, r) for i, r in enumerate(preg_rows)] + [(4, r) for r in lact_rows]
    female_bands = [b for b in base if b[0] == 1 and b[1] <= PREG_AGE_TO and b[2] >= PREG_AGE_FROM]
    # A stage row holds what the stage adds to the band's base row: "+n" adds n,
    # a stated value v replaces the base (adds v - base), blank changes nothing.
    for stage, r in stages:
        sv = values(r)
        for sex, lo, hi, bv in female_bands:
            row = [lo, hi, 1, 0, stage]
            for c in cols:
                s = sv[c]
                if s is None:
                    row.append(0.0)
                elif s[1]:
                    row.append(s[0])
                else:
                    row.append(s[0] - (bv[c][0] if bv[c] else 0.0))
            out.append(row)
    # Menstruation rows: what menstruation adds to the base row of the band.
    if menstruation_rows:
        for r in menstruation_rows:
            if r["period_class"] != "y" or int(r["sex"]) != 1:
                continue
            lo, hi = band("y", r["reriods"], r["reriode"])
            mv = values(r)
            if mv["EAR"] is None and mv["RDA"] is None:
                continue
            bv = next(b[3] for b in base if b[0] == 1 and b[1] == lo)
            row = [lo, hi, 1, 1, 5]
            for c in cols:
                m = mv[c]
                row.append(0.0 if m is None else m[0] - (bv[c][0] if bv[c] else 0.0))
            out.append(row)
    return out

# ---------------------------------------------------------------------------
# Energy tables. Physical activity levels are coded 0 = I, 1 = II, 2 = III;
# infants and children of 1-5 years have level II only.

ACT_TEXT = {
    0: ("Ⅰ低い", "生活の大部分が座位で、静的な活動が中心の場合"),
    1: ("Ⅱ普通", "座位中心の仕事だが、職場内での移動や立位での作業・接客等、通勤・買い物での歩行、家事、軽いスポーツのいずれかを含む場合"),
    2: ("Ⅲ高い", "移動や立位の多い仕事への従事者、あるいは、スポーツ等余暇における活発な運動習慣を持っている場合"),
}

# Physical activity level values by age band (levels I, II, III; None = not
# set), from the reference intakes' table of activity levels.
PAL = [
    ("y", 1, 2, (None, 1.35, None)),
    ("y", 3, 5, (None, 1.45, None)),
    ("y", 6, 7, (1.35, 1.55, 1.75)),
    ("y", 8, 9, (1.40, 1.60, 1.80)),
    ("y", 10, 11, (1.45, 1.65, 1.85)),
    ("y", 12, 14, (1.50, 1.70, 1.90)),
    ("y", 15, 17, (1.55, 1.75, 1.95)),
    ("y", 18, 29, (1.50, 1.75, 2.00)),
    ("y", 30, 49, (1.50, 1.75, 2.00)),
    ("y", 50, 64, (1.50, 1.75, 2.00)),
    ("y", 65, 74, (1.45, 1.70, 1.95)),
    ("y", 75, 999, (1.40, 1.65, None)),
]
# Ranges of the activity level value for adults (18-64 years).
PAL_RANGE_ADULT = {0: (1.40, 1.60), 1: (1.60, 1.90), 2: (1.90, 2.20)}

# Basal metabolic standard values, kcal/kg/day (male, female), by band.
BM_STANDARD = [
    (1, 2, 61.0, 59.7), (3, 5, 54.8, 52.2), (6, 7, 44.3, 41.9), (8, 9, 40.8, 38.3),
    (10, 11, 37.4, 34.8), (12, 14, 31.0, 29.6), (15, 17, 27.0, 25.3),
    (18, 29, 23.7, 22.1), (30, 49, 22.5, 21.9), (50, 64, 21.8, 20.7),
    (65, 74, 21.6, 20.7), (75, 999, 21.5, 20.7),
]

# Tissue gain of growing children: weight gain kg/year, energy density kcal/g,
# energy storage kcal/day (male; female).
GROWTH = [
    ("m", 0, 5, (None, None, 115), (None, None, 115)),
    ("m", 6, 8, (None, None, 15), (None, None, 20)),
    ("m", 9, 11, (None, None, 20), (None, None, 15)),
    ("y", 1, 2, (2.1, 3.5, 20), (2.4, 2.4, 15)),
    ("y", 3, 5, (1.5, 1.5, 10), (2.2, 2.0, 10)),
    ("y", 6, 7, (2.5, 2.1, 15), (2.5, 2.8, 20)),
    ("y", 8, 9, (3.4, 2.5, 25), (3.6, 3.2, 30)),
    ("y", 10, 11, (4.6, 3.0, 40), (4.5, 2.6, 30)),
    ("y", 12, 14, (4.5, 1.5, 20), (3.0, 3.0, 25)),
    ("y", 15, 17, (2.0, 1.9, 10), (0.6, 4.7, 10)),
]

# Standard-weight coefficients of the school health statistics:
# standard weight = a * height(cm) - b, by age (male a, b; female a, b).
BASE_WEIGHT_C = [
    (5, 0.386, 23.699, 0.377, 22.750), (6, 0.461, 32.382, 0.458, 32.079),
    (7, 0.513, 38.878, 0.508, 38.367), (8, 0.592, 48.804, 0.561, 45.006),
    (9, 0.687, 61.390, 0.652, 56.992), (10, 0.752, 70.461, 0.730, 68.091),
    (11, 0.782, 75.106, 0.803, 78.846), (12, 0.783, 75.642, 0.796, 76.934),
    (13, 0.815, 81.348, 0.655, 54.234), (14, 0.832, 83.695, 0.594, 43.264),
    (15, 0.766, 70.989, 0.560, 37.002), (16, 0.656, 51.822, 0.578, 39.057),
    (17, 0.672, 53.642, 0.598, 42.339),
]

MEALS = [(1, "朝食"), (2, "昼食"), (3, "夕食"), (4, "間食")]


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: convert_reference_data.py <source-folder> <seed-folder>")
    src, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    prefix = "20230428-mxt_kagsei-mext_00001_"
    main_rows = read_table(os.path.join(src, prefix + "012_clean.txt"))
    fa = read_table(os.path.join(src, prefix + "FA_clean.txt"), "FN")
    fib = read_table(os.path.join(src, prefix + "FIB_clean.txt"), "FN")
    oa = read_table(os.path.join(src, prefix + "OA_clean.txt"), "FN")
    wcr = {}
    with open(os.path.join(src, "nb2020-wcr.txt"), encoding="utf-8") as f:
        for line in f:
            if line.strip():
                k, v = line.rstrip("\n").split("\t")
                wcr[k.strip()] = float(v)

    # ---- food master and units
    main_rows.sort(key=lambda r: r["FN"].strip())
    zmst_cols = (["Code", "PecNo", "ManCD", "Name", "D_S", "tou_cd", "zin_cd", "syou_cd"]
                 + [n[0] for n in NUTRIENTS] + ["Ref", "Wca", "Pn3", "Pn6"])
    zmst, tan = [], []
    codes = set()
    for pec, r in enumerate(main_rows, start=1):
        code = r["FN"].strip()
        assert re.fullmatch(r"\d{5}", code), code
        assert code not in codes, code
        codes.add(code)
        name = r["Tagnames"].strip()
        fg = int(r["FG"])
        notice = r.get("Notice", "") or ""
        syou, ds, tou, zin = classify(fg, name)
        vals = []
        vol = MASS_RE.search(notice)
        density = VOLUME_RE.search(notice)
        for col, source, *_ in NUTRIENTS:
            if source == "":
                v = 0.0
            elif source == "VOL":
                v = float(vol.group(1)) if vol else 0.0
            elif source.startswith("NOTE:"):
                v = note_value(notice, source[5:])
            elif source.startswith("FA:"):
                v = num(fa[code][source[3:]]) if code in fa else 0.0
            elif source == "FIB:SOL":
                v = 0.0
                if code in fib:
                    x = fib[code]
                    v = num(x["FIBSOL"]) if x["FIBSOL"].strip() not in ("", "-") \
                        else num(x["FIBSDFS"]) + num(x["FIBSDFP"])
            elif source == "FIB:INS":
                v = 0.0
                if code in fib:
                    x = fib[code]
                    v = num(x["FIBINS"]) if x["FIBINS"].strip() not in ("", "-") else num(x["FIBIDF"])
            elif source.startswith("OA:"):
                v = num(oa[code][source[3:]]) if code in oa else 0.0
                if source == "OA:OA" and v == 0.0:
                    v = num(r["OA"])
            else:
                v = num(r[source])
            vals.append(v)
        ref = num(r["REFUSE"])
        wca = wcr.get(code, 0.0)
        pn3 = num(fa[code]["FAPUN3"]) if code in fa else 0.0
        pn6 = num(fa[code]["FAPUN6"]) if code in fa else 0.0
        zmst.append([code, pec, None, name, ds, tou, zin, syou] + vals + [ref, wca, pn3, pn6])
        units = [("g", 1.0), ("kg", 1000.0)]
        if density:
            gpm = float(density.group(1)) / 100.0
            units += [(u, round(ml * gpm, 1)) for u, ml in MEASURES]
        for fn, expect, unit, grams in COMMON_UNITS:
            if fn == code:
                assert expect in name, (fn, name)
                units.append((unit, float(grams)))
        for i, (u, g) in enumerate(units, start=1):
            tan.append([code, pec, i, u, i, g])
    missing = [fn for fn, *_ in COMMON_UNITS if fn not in codes]
    assert not missing, missing
    write_seed(out, "zmst", zmst_cols, zmst)
    write_seed(out, "tan_m", ["Z_Code", "PecNo", "tan_cd", "tan", "jun", "jyuuryou"], tan)

    write_seed(out, "bun_m", ["jun", "dai_cd", "dai_name", "syou_cd", "syou_name"],
               [[i, cd, nm, cd * 10, nm] for i, (cd, nm) in enumerate(FOOD_GROUPS, start=1)])
    write_seed(out, "tounyou_m", ["jun", "tou_cd", "name", "name2"],
               [[cd, cd, a, b] for cd, a, b in TOU_GROUPS])
    write_seed(out, "zin_m", ["jun", "zin_cd", "name", "name2", "name3"],
               [[cd, cd, a, b, c] for cd, a, b, c in ZIN_GROUPS])

    # ---- nutrient properties and their visibility settings
    write_seed(out, "NutritionPropertysBase",
               ["Jun", "Col", "Name", "Format", "PName1", "PName2", "PName3", "PTanni", "Digit", "Visible"],
               [[i, c, nm, digits_format(d), p[0], p[1] or None, p[2] or None, u, d, vis]
                for i, (c, _s, nm, p, u, d, vis) in enumerate(NUTRIENTS, start=1)])
    write_seed(out, "ColName", ["Col", "Visible"], [[n[0], n[6]] for n in NUTRIENTS])

    intake = read_table(os.path.join(src, "ref2020-intake.txt"))
    fill_female_ul(intake)
    ib_rows = []
    for i, (col, eq, fe, srcname, use, nm, unit, d, vis, dg) in enumerate(IB_PROPS, start=1):
        ib_rows.append([i, col, eq, float(fe), nm, digits_format(d), nm, None, None, unit, d, vis,
                        0, 0, 0, 0, 0, dg, 0])
        if srcname is None:
            continue
        mens = [r for r in intake if r["name"] == "FE_M"] if col == "Iro" else None
        rows = build_intake_table(intake, srcname, use, mens)
        write_seed(out, "intake/" + col,
                   ["older_min", "older_max", "Sex", "mens", "preg", "EAR", "RDA", "AI", "UL", "DG", "GoalUL"],
                   rows)
    write_seed(out, "IBNutritionPropertysBase",
               ["Jun", "Col", "eqNpCol", "ForEnergy", "Name", "Format", "PName1", "PName2", "PName3",
                "PTanni", "Digit", "Visible", "EAR", "RDA", "AI", "UL", "GoalUL", "DG", "PregCalc"],
               ib_rows)
    write_seed(out, "IBColName", ["Col", "Visible"], [[p[0], p[8]] for p in IB_PROPS])

    # ---- energy requirement and the tables of the energy dialog
    eer = read_table(os.path.join(src, "ref2020-eer.txt"))
    ene = []
    stage = 0
    for r in eer:
        pc = r["period_class"]
        if pc in ("m", "y"):
            lo, hi = band(pc, r["periods"], r["periode"])
            sex = 0 if r["sex"] == "m" else 1
            for lvl, key in enumerate(("pal1", "pal2", "pal3")):
                v = r[key].strip()
                if v not in ("", "-"):
                    ene.append([lo, hi, sex, lvl, 0, float(v)])
        else:
            stage = stage + 1 if pc == "p" else 4
            # One addition row per stage: the query adds it whatever the band.
            ene.append([0.0, 999.0, 1, 1, stage, float(r["pal2"].lstrip("+"))])
    write_seed(out, "Ene", ["older_min", "older_max", "Sex", "activityLevel", "Preg", "ene"], ene)

    act_level, activity = [], []
    act_level.append([1, 0.0, 0.11, 0.0, 0.0, ACT_TEXT[1][0], ACT_TEXT[1][1]])
    for pc, s, e, vals in PAL:
        lo, hi = band(pc, s, str(e))
        for lvl, v in enumerate(vals):
            if v is None:
                continue
            rng = PAL_RANGE_ADULT[lvl] if 18 <= s <= 50 else (v, v)
            act_level.append([lvl, lo, hi, rng[0], rng[1], "%s %.2f" % (ACT_TEXT[lvl][0], v), ACT_TEXT[lvl][1]])
            activity.append([lo, hi, lvl, v])
    write_seed(out, "ActLevel", ["ActivityLevel", "Oldermin", "Oldermax", "AVmin", "AVmax", "Combo", "caption"],
               act_level)
    write_seed(out, "ActivityLevel", ["older_min", "older_max", "activityLevel", "Val"], activity)

    phys = read_table(os.path.join(src, "ref2020-phys.txt"))
    weight = {}
    for r in phys:
        if r["period_class"] == "y":
            weight[(0 if r["sex"] == "m" else 1, int(r["periods"]))] = float(r["weight"])
    bms = []
    for s, e, m, f in BM_STANDARD:
        lo, hi = band("y", s, str(e))
        for sex, std in ((0, m), (1, f)):
            # Basal metabolic rate at the reference weight, rounded to 10 kcal.
            bms.append([lo, hi, sex, std, round(std * weight[(sex, s)] / 10.0) * 10.0])
    write_seed(out, "BMStandardVal", ["older_min", "older_max", "Sex", "BMBase", "Val"], bms)

    inc, store = [], []
    for pc, s, e, m, f in GROWTH:
        lo, hi = band(pc, s, str(e))
        for sex, g in ((0, m), (1, f)):
            if g[0] is not None:
                inc.append([lo, hi, sex, g[0]])
            store.append([lo, hi, sex, float(g[2]), g[1] if g[1] is not None else 0.0])
    write_seed(out, "IncWeight", ["older_min", "older_max", "Sex", "Val"], inc)
    write_seed(out, "StoreUpEnergy", ["older_min", "older_max", "Sex", "UpEnergy", "DeEnergy"], store)

    bw = []
    for age, am, bm, af, bf in BASE_WEIGHT_C:
        bw.append([float(age), age + 0.99, 0, am, bm])
        bw.append([float(age), age + 0.99, 1, af, bf])
    write_seed(out, "BaseWeightC", ["older_min", "older_max", "Sex", "a", "b"], bw)

    write_seed(out, "Meal", ["Code", "Name", "Sort_No"], [[c, n, c] for c, n in MEALS])
    write_seed(out, "CalcBaseSeting", ["SyoumiBase"], [[1]])


if __name__ == "__main__":
    main()
