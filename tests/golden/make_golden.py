#!/usr/bin/env python3
"""Writes the expected export files of the test documents, byte by byte.

Independent of the program: the record layouts are typed in here from the
format's offset tables and packed with struct; the documents are this
script's own copy of the tests' fixture data.

usage: make_golden.py OUTDIR MAJ MIN REV
writes OUTDIR/dish.KTR, OUTDIR/menu.KTM and OUTDIR/person.KTP
"""
import os
import struct
import sys

# ---------------------------------------------------------------- primitives

def ansi(text, width):
    """CP932 bytes, at most width-1, never half a double-byte character."""
    out = b""
    for ch in text:
        try:
            b = ch.encode("cp932")
        except UnicodeEncodeError:
            b = b"?"
        if len(out) + len(b) > width - 1:
            break
        out += b
    return out.ljust(width, b"\0")


def utf16(text, width):
    units = text.encode("utf-16-le")
    limit = (width // 2 - 1) * 2
    units = units[:limit]
    if len(units) >= 2:
        last = struct.unpack_from("<H", units, len(units) - 2)[0]
        if 0xD800 <= last <= 0xDBFF:
            units = units[:-2]
    return units.ljust(width, b"\0")


OLE_EPOCH_ORDINAL = 693594  # date(1899, 12, 30).toordinal()


def ole_day(iso):
    import datetime
    d = datetime.date.fromisoformat(iso[:10])
    return float(d.toordinal() - OLE_EPOCH_ORDINAL)


class Rec:
    def __init__(self, size):
        self.b = bytearray(size)

    def i8(self, off, v): struct.pack_into("<b", self.b, off, v)
    def i16(self, off, v): struct.pack_into("<h", self.b, off, v)
    def i32(self, off, v): struct.pack_into("<i", self.b, off, v)
    def f32(self, off, v): struct.pack_into("<f", self.b, off, v)
    def f64(self, off, v): struct.pack_into("<d", self.b, off, v)
    def bool8(self, off, v): struct.pack_into("<B", self.b, off, 1 if v else 0)
    def ansi(self, off, width, t): self.b[off:off + width] = ansi(t, width)
    def utf16(self, off, width, t): self.b[off:off + width] = utf16(t, width)


def header(maj, mnr, rev, kind):
    return b"KTA" + bytes([maj, mnr, rev, kind])

# ---------------------------------------------------------------- layouts

def r_info(code, name, ninzu, memo):              # TRInfoRecord, 65600
    r = Rec(65600)
    r.i32(0, code); r.ansi(4, 42, name); r.i32(48, ninzu); r.f64(56, 100.0); r.ansi(64, 65536, memo)
    return bytes(r.b)


def r_data(code, sort, pecno, zcode, zname, syoumi, junbi):   # TRDataRecord, 104
    r = Rec(104)
    r.i32(0, code); r.i16(4, sort); r.i32(8, pecno); r.ansi(12, 6, zcode); r.ansi(18, 56, zname)
    r.f64(80, syoumi); r.f64(88, junbi); r.i16(96, 1)
    return bytes(r.b)


def ko_info(code, name):                          # TKoInfoRecord, 48
    r = Rec(48)
    r.i32(0, code); r.ansi(4, 42, name)
    return bytes(r.b)


def ko_r_info(ko, sort, code, meal, name, ninzu, memo):     # TKoRInfoRecord, 65600
    r = Rec(65600)
    r.i32(0, ko); r.i32(4, sort); r.i32(8, code); r.i32(12, meal); r.ansi(16, 42, name)
    r.i32(60, ninzu); r.ansi(64, 65536, memo)
    return bytes(r.b)


def ko_data(ko, ry, meal, sort, pecno, zcode, zname, syoumi, junbi):  # TKoDataRecord, 112
    r = Rec(112)
    r.i32(0, ko); r.i32(4, ry); r.i32(8, meal); r.i16(12, sort); r.i32(16, pecno)
    r.ansi(20, 6, zcode); r.ansi(26, 56, zname); r.f64(88, syoumi); r.f64(96, junbi); r.i16(104, 1)
    return bytes(r.b)


def zai(food):                                    # TZaiRecord, 824
    r = Rec(824)
    r.ansi(0, 11, food["code"]); r.i32(12, food["pecno"]); r.ansi(16, 256, food["name"])
    r.f64(272, food["ds"]); r.f64(280, food["tou"]); r.f64(288, food["zin"]); r.f64(296, food["syou"])
    for i, v in enumerate(food["nutrients"]):
        r.f64(304 + 8 * i, v)
    r.f64(800, food["ref"]); r.f64(808, food["wca"])
    r.f64(816, 0.0 if food["mancd"] is None else food["mancd"])
    return bytes(r.b)


def tan(code, pecno, tan_cd, jun, name, grams):   # TtanRecord, 56
    r = Rec(56)
    r.ansi(0, 11, code); r.i32(12, pecno); r.i32(16, tan_cd); r.i32(20, jun); r.ansi(24, 21, name)
    r.f64(48, grams)
    return bytes(r.b)


def p_info(code, name):                           # TPInfoRecord, 88
    r = Rec(88)
    r.i32(0, code); r.utf16(4, 84, name)
    return bytes(r.b)


def p_data(p):                                    # TPDataRecord, 131176
    r = Rec(131176)
    r.i32(0, p["code"]); r.bool8(4, p["user_original"]); r.f32(8, p["age"]); r.i8(12, p["sex"])
    r.bool8(13, p["mens"]); r.i8(14, p["preg"]); r.f64(16, p["tall"]); r.f64(24, p["weight"])
    r.i8(32, p["activity_level"]); r.utf16(34, 131072, p["memo"]); r.bool8(131106, p["set_const"])
    r.i32(131108, p["nutrition_type"]); r.f64(131112, p["goal_weight"]); r.i32(131120, p["calc_type"])
    r.bool8(131124, p["set_bms"]); r.f64(131128, p["bms"]); r.f64(131136, p["inc_weight"])
    r.bool8(131144, p["set_store_up"]); r.f64(131152, p["store_up"]); r.f64(131160, p["activity"])
    r.i32(131168, round(p["ib_percent"]))        # Python rounds halves to even
    return bytes(r.b)


def p_ib(code, nutrition, ear, rda, ai, ul, dg, goal_ul):   # TPIBRecord, 64
    r = Rec(64)
    r.i32(0, code); r.utf16(4, 12, nutrition)
    for off, v in zip((16, 24, 32, 40, 48, 56), (ear, rda, ai, ul, dg, goal_ul)):
        r.f64(off, v)
    return bytes(r.b)


def p_is(code, nutrition, base, limit):           # TPISRecord, 32
    r = Rec(32)
    r.i32(0, code); r.utf16(4, 12, nutrition); r.f64(16, base); r.f64(24, limit)
    return bytes(r.b)


def d_info(code, name, select_day):               # TDInfoRecord, 56
    r = Rec(56)
    r.i32(0, code); r.ansi(4, 42, name); r.f64(48, ole_day(select_day))
    return bytes(r.b)


def d_ko_info(code, ko, day):                     # TDKoInfoRecord, 16
    r = Rec(16)
    r.i32(0, code); r.i32(4, ko); r.f64(8, ole_day(day))
    return bytes(r.b)


def d_r_info(code, ko, sort, ry, meal, name, ninzu, memo):  # TDRInfoRecord, 65604
    r = Rec(65604)
    r.i32(0, code); r.i32(4, ko); r.i32(8, sort); r.i32(12, ry); r.i32(16, meal); r.ansi(20, 42, name)
    r.i32(64, ninzu); r.ansi(68, 65536, memo)
    return bytes(r.b)


def d_r_data(code, ko, ry, meal, sort, pecno, zcode, zname, syoumi, junbi):  # TDRDataRecord, 112
    r = Rec(112)
    r.i32(0, code); r.i32(4, ko); r.i32(8, ry); r.i32(12, meal); r.i16(16, sort); r.i32(20, pecno)
    r.ansi(24, 6, zcode); r.ansi(30, 56, zname); r.f64(88, syoumi); r.f64(96, junbi); r.i16(104, 1)
    return bytes(r.b)

# ---------------------------------------------------------------- the fixture documents

POTATO = {"code": "90001", "pecno": 90001, "name": "じゃがいも　皮なし　生", "mancd": None,
          "ds": 2, "tou": 1, "zin": 3, "syou": 20, "ref": 10.0, "wca": 0.0,
          "nutrients": [i * 1.5 + 0.25 for i in range(60)] + [0.0, 0.0]}
BEEF = {"code": "90002", "pecno": 90002, "name": "牛" * 150, "mancd": 12.5,
        "ds": 1, "tou": 3, "zin": 5, "syou": 110, "ref": 0.0, "wca": 80.0,
        "nutrients": [100.0 - i for i in range(60)] + [0.0, 0.0]}
UNITS = [("90001", 90001, 1, 1, "g", 1.0), ("90001", 90001, 3, 2, "個", 150.0),
         ("90002", 90002, 1, 1, "g", 1.0), ("90002", 90002, 2, 2, "kg", 1000.0)]


def dish_file(ver):
    out = header(*ver, 4)
    out += b"\x00" + r_info(9001, "肉じゃが", 2, "弱火で20分煮る")
    # Rows in sort order, in grams; the row whose unit (7) is gone is left out.
    out += b"\x01" + r_data(9001, 0, 90001, "90001", POTATO["name"], 2 * 150.0, 2.2 * 150.0)
    out += b"\x01" + r_data(9001, 1, 90002, "90002", BEEF["name"], 80 * 1.0, 100 * 1.0)
    out += b"\x02" + zai(POTATO) + b"\x02" + zai(BEEF)
    for u in UNITS:
        out += b"\x03" + tan(*u)
    return out


def menu_file(ver):
    out = header(*ver, 3)
    out += b"\x00" + ko_info(9101, "朝の献立")
    out += b"\x01" + ko_r_info(9101, 1, 1, 1, "ごはん", 1, "")
    out += b"\x01" + ko_r_info(9101, 2, 2, 1, "みそ汁", 2, "だしを取る")
    out += b"\x01" + ko_r_info(9101, 1, 3, 2, "サラダ", 1, "")
    out += b"\x02" + ko_data(9101, 1, 1, 0, 90001, "90001", POTATO["name"], 100 * 1.0, 110 * 1.0)
    out += b"\x02" + ko_data(9101, 2, 1, 0, 90001, "90001", POTATO["name"], 1 * 150.0, 1.1 * 150.0)
    out += b"\x02" + ko_data(9101, 3, 2, 0, 90001, "90001", POTATO["name"], 50 * 1.0, 55 * 1.0)
    out += b"\x02" + ko_data(9101, 3, 2, 1, 90002, "90002", BEEF["name"], 0.5 * 1000.0, 0.625 * 1000.0)
    out += b"\x03" + zai(POTATO) + b"\x03" + zai(BEEF)
    for u in UNITS:
        out += b"\x04" + tan(*u)
    return out


PERSON = {"code": 7, "name": "山田花子" + "あいうえおかきくけこ" * 4 + "さしすせそた",  # 50 characters
          "user_original": True, "age": 0.06, "sex": 1, "mens": True, "preg": 2, "tall": 158.5,
          "weight": 52.25, "activity_level": 2, "memo": "減塩\r\n週3回の運動 🍙", "set_const": True,
          "nutrition_type": 1, "goal_weight": 50.0, "calc_type": 2, "set_bms": False, "bms": 1150.0,
          "inc_weight": 0.5, "set_store_up": True, "store_up": 15.0, "activity": 1.75, "ib_percent": 82.5}


def person_file(ver):
    out = header(*ver, 5)
    out += b"\x00" + p_info(7, PERSON["name"])
    out += b"\x01" + p_data(PERSON)
    out += b"\x02" + p_ib(7, "Ene", 0, 0, 0, 0, 0, 0) + b"\x02" + p_ib(7, "Pro", 40, 50, 0, 0, 65, 100)
    out += b"\x03" + p_is(7, "Ene", 1800, 2000) + b"\x03" + p_is(7, "Nat", 0, 2500)
    out += b"\x04" + d_info(30, "山田の記録", "2026-03-02")
    out += b"\x05" + d_ko_info(30, 15, "2026-03-01") + b"\x05" + d_ko_info(30, 16, "2026-03-02")
    out += b"\x06" + d_r_info(30, 15, 1, 1, 1, "ごはん", 1, "")
    out += b"\x06" + d_r_info(30, 16, 1, 1, 2, "肉じゃが", 2, "弱火")
    out += b"\x07" + d_r_data(30, 15, 1, 1, 0, 90001, "90001", POTATO["name"], 100 * 1.0, 110 * 1.0)
    out += b"\x07" + d_r_data(30, 16, 1, 2, 0, 90002, "90002", BEEF["name"], 0.2 * 1000.0, 0.25 * 1000.0)
    out += b"\x08" + zai(POTATO) + b"\x08" + zai(BEEF)
    for u in UNITS:
        out += b"\x09" + tan(*u)
    return out


def main():
    outdir = sys.argv[1]
    ver = tuple(int(v) for v in sys.argv[2:5])
    os.makedirs(outdir, exist_ok=True)
    for name, make in (("dish.KTR", dish_file), ("menu.KTM", menu_file), ("person.KTP", person_file)):
        with open(os.path.join(outdir, name), "wb") as f:
            f.write(make(ver))


if __name__ == "__main__":
    main()
