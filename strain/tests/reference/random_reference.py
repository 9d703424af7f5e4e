#!/usr/bin/env python3
"""Reference values of the random generator of strain, computed from the
published algorithms (SplitMix64, xoshiro256**, the polar method of
Marsaglia and Bray) with Python's integers and floats.

    python3 strain/tests/reference/random_reference.py

prints the values that strain/tests/random_test.cpp holds.
"""
import math

MASK = (1 << 64) - 1
GAMMA = 0x9E3779B97F4A7C15


def mix(z):
    z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
    z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
    return z ^ (z >> 31)


def splitmix(seed, count):
    out = []
    state = seed
    for _ in range(count):
        state = (state + GAMMA) & MASK
        out.append(mix(state))
    return out


def rotl(x, k):
    return ((x << k) | (x >> (64 - k))) & MASK


class Xoshiro:
    def __init__(self, seed):
        self.s = splitmix(seed, 4)
        self.spare = None

    def next(self):
        s = self.s
        result = (rotl((s[1] * 5) & MASK, 7) * 9) & MASK
        t = (s[1] << 17) & MASK
        s[2] ^= s[0]
        s[3] ^= s[1]
        s[1] ^= s[2]
        s[0] ^= s[3]
        s[2] ^= t
        s[3] = rotl(s[3], 45)
        return result

    def uniform(self):
        return (self.next() >> 11) / 2.0**53

    def normal(self):
        if self.spare is not None:
            v, self.spare = self.spare, None
            return v
        while True:
            u = 2.0 * self.uniform() - 1.0
            v = 2.0 * self.uniform() - 1.0
            s = u * u + v * v
            if 0.0 < s < 1.0:
                f = math.sqrt(-2.0 * math.log(s) / s)
                self.spare = v * f
                return u * f


def stream_seed(seed, a, b):
    h = mix((seed + GAMMA) & MASK)
    h = mix(h ^ ((a + 0x632BE59BD9B4E019) & MASK))
    return mix(h ^ ((b + 0x85157AF5A8F0D2E3) & MASK))


def main():
    print("splitmix64(1234567):", ", ".join(f"{v}U" for v in splitmix(1234567, 5)))
    g = Xoshiro(1)
    print("xoshiro256**(seed 1):", ", ".join(f"0x{g.next():016x}U" for _ in range(5)))
    g = Xoshiro(42)
    print("uniform(seed 42):", ", ".join(float.hex(g.uniform()) for _ in range(3)))
    g = Xoshiro(7)
    print("normal(seed 7):", ", ".join(float.hex(g.normal()) for _ in range(5)))
    print("streamSeed(1, 2, 3):", f"0x{stream_seed(1, 2, 3):016x}U")


if __name__ == "__main__":
    main()
