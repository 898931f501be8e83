#!/usr/bin/env python3
"""Checks the calibration known-answer data in tests/calib/data without the
library: the AES envelope with OpenSSL's command line, and the word cipher,
check words, field exchange and dump key derivation with this script's own
code.

For each wrapped record (v1: 496 bytes, v3: 544):
  1. the envelope header says CBC without padding; OpenSSL decrypts the
     ciphertext under key.bin and the header's iv to the committed scrambled
     record, and encrypts the scrambled record back to the ciphertext;
  2. the scrambled record unscrambles (seed bytes out, XXTEA decryption
     under the key built from them, seed bytes back), passes its check
     words, and after the field exchange and the clearing of the check-word
     places equals the committed plain record;
  3. wrapping the plain record here gives the committed scrambled record.
The records are v1 and v3 (one each) and the v1_seeds set (several records
of 464 bytes, envelopes of 496, one after the other in each file); together
their seeds must walk every byte of the key table, or a changed table byte
could go unnoticed. For each dump, the key derived here equals the committed
.key file.

Exit status: 0 all match, 1 a mismatch, 77 OpenSSL not found (skipped).
Usage: verify.py [data directory]   (default: tests/calib/data of the tree)
       verify.py --choose-seeds [data directory]
           prints seeds for new records that, with the v1 and v3 records,
           walk the whole key table (a greedy cover; see make_kat.cpp)
"""
import os
import shutil
import struct
import subprocess
import sys

# Parameters of the wrapped-record format (fixed for the deployment; the
# same values as the library's cipher constants).
SEED_POSITIONS = (17, 133, 301, 419)
SEED_XOR = (0x5A, 0xC3, 0x96, 0x3C)
SEED_COMPLEMENT = (True, True, False, True)
KEY_TABLE = bytes.fromhex(
    "3cdea5f3eea3f4e63ab17544f8d5c9c5a0075866f1645d976d12e9c745923c15"
    "6fc1321d81ce9a6b4438089e01da64954a157ddc287dca231ac98cacdf623d9b"
    "24cd7beab4cde1a0bc886dcb3eba97041b722f1ba59a105ea8bd4b40bd44a1dc"
    "1c27f5fc4758d6321e6768242ad79d969afc8a6006b946ef19c3bafa968d908e"
    "d1310a418851fcf32193c333dca244dd37c356cb6c97f277f0a37ef8b5a6b7ad"
    "e1356f81cf168e5f1a0556795088aac7fa83de3f57632a")
TAPS = (0, 2, 3, 5)
TABLE_OFFSETS = ((42, 112, 148, 145), (60, 105, 76, 172), (76, 153, 138, 10),
                 (124, 134, 136, 155))
WINDOW_SHIFTS = (0, 3, 6, 8)
EXCHANGE = {
    1: ((3, 101), (9, 80), (12, 67), (20, 88), (27, 110), (33, 74), (41, 95), (50, 84)),
    3: ((2, 120), (11, 71), (15, 93), (24, 86), (38, 109), (45, 77), (53, 100), (60, 124)),
}
DELTA = 0x9E3779B9
M32 = 0xFFFFFFFF


def seed_transform(value, k):
    x = value ^ SEED_XOR[k]
    return (~x) & 0xFF if SEED_COMPLEMENT[k] else x


def table_walk(i, s):
    """Indices of the table bytes that key word i reads for seed byte s."""
    indices = []
    prev = s
    for j in range(4):
        index = (TABLE_OFFSETS[i][j] + prev) % len(KEY_TABLE)
        indices.append(index)
        prev = KEY_TABLE[index]
    return indices


def table_bytes_read(seeds):
    return {x for seed in seeds for i in range(4) for x in table_walk(i, seed[i])}


def choose_seeds(seeds):
    """Greedy cover: record by record, each seed byte in turn takes the
    value (lowest on a tie) that reads the most table bytes not yet read."""
    read = table_bytes_read(seeds)
    chosen = []
    while len(read) < len(KEY_TABLE):
        seed = []
        for i in range(4):
            s = max(range(256), key=lambda s: (len(set(table_walk(i, s)) - read), -s))
            seed.append(s)
            read |= set(table_walk(i, s))
        chosen.append(seed)
    return chosen


def seed_of(scrambled):
    return [seed_transform(scrambled[q], k) for k, q in enumerate(SEED_POSITIONS)]


def xxtea_key(seed):
    """The 128-bit word key from the four seed bytes: a shift register
    stepped s_i times per word, then four chained lookups in the table."""
    r = seed[0] | seed[1] << 8 | seed[2] << 16 | seed[3] << 24
    key = []
    for i in range(4):
        for _ in range(seed[i]):
            f = 0
            for t in TAPS:
                f ^= (r >> t) & 1
            r = (f << 15) | (r >> 1)
        word = 0
        for j, index in enumerate(table_walk(i, seed[i])):
            word |= (KEY_TABLE[index] ^ ((r >> WINDOW_SHIFTS[j]) & 0xFF)) << (8 * j)
        key.append(word)
    return key


def btea(v, n, k):
    """Corrected Block TEA after Wheeler and Needham's reference: n > 0
    enciphers the n words of v in place, n < 0 deciphers -n words."""
    def mx(z, y, s, p, e):
        return ((((z >> 5) ^ (y << 2) & M32) + ((y >> 3) ^ (z << 4) & M32)) ^
                ((s ^ y) + (k[(p & 3) ^ e] ^ z))) & M32

    if n > 1:
        rounds = 6 + 52 // n
        s = 0
        z = v[n - 1]
        while rounds:
            s = (s + DELTA) & M32
            e = (s >> 2) & 3
            for p in range(n):
                y = v[(p + 1) % n]
                v[p] = (v[p] + mx(z, y, s, p, e)) & M32
                z = v[p]
            rounds -= 1
    elif n < -1:
        n = -n
        rounds = 6 + 52 // n
        s = (rounds * DELTA) & M32
        y = v[0]
        while rounds:
            e = (s >> 2) & 3
            for p in range(n - 1, -1, -1):
                z = v[(p - 1) % n]
                v[p] = (v[p] - mx(z, y, s, p, e)) & M32
                y = v[p]
            s = (s - DELTA) & M32
            rounds -= 1


def word_cipher(data, wrap):
    """Takes the four seed bytes out (highest position first), runs XXTEA
    over the remaining little-endian words and puts the seed bytes back."""
    buf = bytearray(data)
    read = [buf[q] for q in SEED_POSITIONS]
    seed = read if wrap else [seed_transform(b, k) for k, b in enumerate(read)]
    stored = [seed_transform(b, k) for k, b in enumerate(read)] if wrap else seed
    for q in reversed(SEED_POSITIONS):
        del buf[q]
    n = len(buf) // 4
    words = list(struct.unpack("<%dI" % n, bytes(buf)))
    btea(words, n if wrap else -n, xxtea_key(seed))
    buf = bytearray(struct.pack("<%dI" % n, *words))
    for q, b in zip(SEED_POSITIONS, stored):
        buf.insert(q, b)
    return bytes(buf)


def check_word_places(version):
    # (XOR word, sum word, covered words) over u16 words.
    if version == 1:
        return 115, 231, [i for i in range(232) if i not in (115, 231)]
    return 254, 255, list(range(254))


def check_words(words, covered):
    x = s = 0
    for i in covered:
        x ^= words[i]
        s = (s + words[i]) & 0xFFFF
    return x, s


def exchange(record, version):
    b = bytearray(record)
    for i, j in EXCHANGE[version]:
        b[4 * i:4 * i + 4], b[4 * j:4 * j + 4] = b[4 * j:4 * j + 4], b[4 * i:4 * i + 4]
    return bytes(b)


def clear_places(record, version):
    b = bytearray(record)
    for i in ((230, 231, 462, 463) if version == 1 else range(504, 512)):
        b[i] = 0
    return bytes(b)


def unwrap_scrambled(scrambled, version):
    plain = word_cipher(scrambled, wrap=False)
    words = struct.unpack("<%dH" % (len(plain) // 2), plain)
    xw, sw, covered = check_word_places(version)
    if not any(words):
        return None, "all words zero"
    if (words[xw], words[sw]) != check_words(words, covered):
        return None, "check words do not match"
    return clear_places(exchange(plain, version), version), None


def wrap_record(record, version):
    b = bytearray(exchange(record, version))
    if version == 3:
        b[504:508] = struct.pack("<I", 1)
        b[508:512] = bytes(4)
    words = list(struct.unpack("<%dH" % (len(b) // 2), bytes(b)))
    xw, sw, covered = check_word_places(version)
    if version == 1:
        covered = range(len(words))  # both places are zero before they are set
    words[xw], words[sw] = check_words(words, covered)
    return word_cipher(struct.pack("<%dH" % len(words), *words), wrap=True)


def openssl(direction, key, iv, data):
    run = subprocess.run(
        ["openssl", "enc", direction, "-aes-256-cbc", "-nopad", "-K", key.hex(), "-iv", iv.hex()],
        input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if run.returncode != 0:
        raise RuntimeError("openssl: " + run.stderr.decode(errors="replace"))
    return run.stdout


# Key derivation from a module dump (the deployment's rules and constants).

def thirds(region):
    n = len(region)
    a, b = n // 3, 2 * n // 3
    return sum(region[:a]), sum(region[a:b]), sum(region[b:])


MIXERS = {
    "A": (lambda s1, s2, s3: s1 + 3 * s2 + 5 * s3,
          lambda s1, s2, s3: ((s1 * 7) ^ (s2 << 2)) + s3,
          lambda s1, s2, s3: ((s1 + s2 + s3) >> 1) + s2 * 13),
    "B": (lambda s1, s2, s3: 9 * s1 + 7 * s2 + 3 * s3 + 0x2F,
          lambda s1, s2, s3: s1 * s2 + s3,
          lambda s1, s2, s3: (s1 << 3) - s2 + (s3 >> 2)),
    "C": (lambda s1, s2, s3: 11 * s1 + 13 * s2 + s3 + 0x51,
          lambda s1, s2, s3: (s1 + s3) * 5 + (s2 >> 1),
          lambda s1, s2, s3: s1 // (s2 % 7 + 1) + s3 * 3),
    "D": (lambda s1, s2, s3: s1 + 17 * s2 + 19 * s3,
          lambda s1, s2, s3: (s1 ^ s2) * 3 + s3,
          lambda s1, s2, s3: ((s1 * s3) >> 4) + s2),
    "E": (lambda s1, s2, s3: 5 * s1 + 3 * s2 + 15 * s3 + 0x77,
          lambda s1, s2, s3: s1 + (s2 << 4) + (s3 >> 3),
          lambda s1, s2, s3: (s1 + s2) // 3 + s3 * 9),
    "W": (lambda s1, s2, s3: 3 * s1 + 5 * s2 + 7 * s3,
          lambda s1, s2, s3: (s1 * s2) ^ s3,
          lambda s1, s2, s3: (s1 + s2 + s3) // 3 + (s2 << 4)),
}


def mix(kind, region, selector):
    # Only the low 16 bits are kept and the divisions see plain sums, so exact
    # integers give the same result as wrapping 32-bit arithmetic.
    return MIXERS[kind][selector](*thirds(region)) & 0xFFFF


def be16(v):
    return [(v >> 8) & 0xFF, v & 0xFF]


def fold(d):
    fields = []
    for off, length in ((0, 3), (16, 5), (21, 10)):
        f = [d[128 + off + k] ^ d[64 + off + k] ^ d[off + k] for k in range(length)]
        if not any(f):
            f[0] = 0x6B
        fields.append(f)
    total = sum(sum(d[g:g + 11]) for g in (512, 448, 384)) & 0xFFFF
    v0 = ((fields[0][0] << 8) | fields[0][1]) + fields[0][2] * 0x35 + 0x1D2B
    v1 = total * 9 + 0x4E1F + sum(fields[1][k] * (2 * k + 3) for k in range(5))
    v2 = 0x3C4D + sum(fields[2][k] * (2 * k + 5) for k in range(10))
    out = be16(v0) + be16(v1) + be16(v2)
    x = 0
    for b in out:
        x ^= b
    return out + [x]


def close_sum(block):
    return block + [sum(block) & 0xFF]


def close_xor(block):
    x = 0
    for b in block:
        x ^= b
    return block + [x]


def xor_into(key, at, src):
    for i, b in enumerate(src):
        key[at + i] ^= b


def packed(work, derived):
    key = list(work[:32])
    xor_into(key, 16, work[:8])
    xor_into(key, 24, derived[:8])
    return key


def derive_key(d):
    n = len(d)
    if n == 1024:
        if any(d[p] == 2 and d[p + 1] == 2 for p in (544, 559, 574)):
            region = d[544:607]
            derived = close_sum(be16(mix("W", region, 0)) + be16(mix("W", region, 1)) +
                                be16(mix("W", region, 2)) + [0xC5])
            key = list(region[:16]) + [0] * 16
            xor_into(key, 16, derived[:8])
            xor_into(key, 24, region[16:24])
            return key
        derived = close_sum(fold(d))
        key = list(d[:32])
        xor_into(key, 4, derived[:8])
        xor_into(key, 20, d[320:331])
        return key
    if n == 2048:
        derived = close_xor(be16(mix("A", d[0:256], 0)) + be16(mix("B", d[0:256], 1)) +
                            be16(mix("C", d[32:256], 2)) + be16(mix("D", d[128:256], 0)) + [0x00])
        key = list(d[:16]) + [0] * 16
        xor_into(key, 16, derived[:10])
        xor_into(key, 26, d[16:22])
        return key
    if n == 4096:
        work = list(d[11:15]) + list(d[1567:1577]) + [0x5C] * 6 + list(d[11:15])[::-1] + [0x5C] * 8
        derived = close_sum(be16(mix("E", d[1567:1577], 0)) + be16(mix("D", d[11:15], 1)) + [0x3A])
        return packed(work, derived)
    if n == 8192:
        if [d[i] for i in (3663, 0, 1, 4, 5)] == [0x33, 0x56, 0x58, 0x01, 0x03]:
            work = list(d[0:29]) + list(d[3625:3635])
            derived = close_sum(be16(mix("A", work[16:39], 0)) + be16(mix("C", work[0:39], 1)) +
                                be16(mix("B", d[3625:3635], 2)) + [0x81])
            key = work[:16] + [0] * 16
            xor_into(key, 16, derived[:8])
            xor_into(key, 24, work[16:24])
            return key
        flags = d[4112:4115]
        if d[4120] == 2 and all(f <= 1 for f in flags) and any(flags):
            work = list(d[0:12]) + list(d[18:24]) + list(d[2048:2054]) + [0xA7] * 8
            region = d[512:1621]
            derived = close_xor(be16(mix("A", region, 0)) + be16(mix("E", region, 1)) +
                                be16(mix("C", region, 2)) + [0x4D])
            return packed(work, derived)
        derived = close_sum(be16(mix("B", d[4096:4112], 0)) + be16(mix("C", d[6144:6272], 0)) +
                            be16(mix("D", d[6144:6272], 1)))
        return packed(list(d[0:32]), derived)
    return None


# Record sets: file name prefix, version, record size, number of records.
RECORD_SETS = (("v1", 1, 464, 1), ("v3", 3, 512, 1), ("v1_seeds", 1, 464, 13))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    args = sys.argv[1:]
    choosing = args[:1] == ["--choose-seeds"]
    if choosing:
        args = args[1:]
    data = args[0] if args else os.path.join(here, "..", "..", "tests", "calib", "data")

    def read(name):
        with open(os.path.join(data, name), "rb") as f:
            return f.read()

    if choosing:
        for seed in choose_seeds([seed_of(read(v + "_scrambled.bin")) for v in ("v1", "v3")]):
            print("{%s}," % ", ".join(str(b) for b in seed))
        return 0

    failures = []

    def expect(ok, what):
        print(("ok   " if ok else "FAIL ") + what)
        if not ok:
            failures.append(what)

    # The word cipher against the reference vectors of the cipher itself:
    # Corrected Block TEA with key and data of zeros (two words).
    zero = [0, 0]
    btea(zero, 2, [0, 0, 0, 0])
    expect(zero == [0x053704AB, 0x575D8C80], "XXTEA reference vector (zero key, two zero words)")

    key = read("key.bin")
    records = []
    for prefix, version, size, count in RECORD_SETS:
        records_in = read(prefix + "_record.bin")
        scrambled_in = read(prefix + "_scrambled.bin")
        wrapped_in = read(prefix + "_wrapped.bin")
        expect(len(records_in) == count * size and len(scrambled_in) == count * size and
               len(wrapped_in) == count * (size + 32),
               prefix + " sizes" + (" (%d records)" % count if count > 1 else ""))
        for k in range(count):
            tag = prefix if count == 1 else "%s[%d]" % (prefix, k)
            records.append((tag, version, size, records_in[k * size:(k + 1) * size],
                            scrambled_in[k * size:(k + 1) * size],
                            wrapped_in[k * (size + 32):(k + 1) * (size + 32)]))

    for tag, version, size, record, scrambled, wrapped in records:
        mode, padding = struct.unpack_from("<H", wrapped, 6)[0], wrapped[8]
        expect(mode == 2 and padding == 0, tag + " envelope header: CBC, no padding")
        iv, cipher = wrapped[16:32], wrapped[32:]
        if shutil.which("openssl") is not None:
            expect(openssl("-d", key, iv, cipher) == scrambled,
                   tag + " openssl decrypts the envelope to the scrambled record")
            expect(openssl("-e", key, iv, scrambled) == cipher,
                   tag + " openssl encrypts the scrambled record to the envelope")
        plain, why = unwrap_scrambled(scrambled, version)
        expect(plain == record, tag + " scrambled record unwraps to the plain record" +
               ("" if why is None else " (" + why + ")"))
        expect(wrap_record(record, version) == scrambled, tag + " plain record wraps to the scrambled record")
        damaged = bytearray(scrambled)
        damaged[100] ^= 0x01
        expect(unwrap_scrambled(bytes(damaged), version)[0] is None, tag + " a damaged byte fails the check words")

    read_bytes = table_bytes_read([seed_of(r[4]) for r in records])
    expect(len(read_bytes) == len(KEY_TABLE), "key table: %d of %d bytes read by the records' seeds" %
           (len(read_bytes), len(KEY_TABLE)))

    dumps = sorted(f[:-4] for f in os.listdir(data) if f.startswith("dump_") and f.endswith(".bin"))
    expect(len(dumps) > 0, "dumps present")
    for name in dumps:
        derived = derive_key(read(name + ".bin"))
        expect(derived is not None and bytes(derived) == read(name + ".key"), name + " derives its key")

    if shutil.which("openssl") is None:
        print("openssl not found: the envelope layer was not checked")
        return 77 if not failures else 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
