#!/usr/bin/python3
# Makes butterworth_reference.txt, the reference values vantler's Butterworth filters are tested
# against, with SciPy (Debian: apt-get install -y python3-scipy). Run from this folder:
#
#   /usr/bin/python3 make_butterworth_reference.py > butterworth_reference.txt
#
# The tests read the file alone; they need no Python.
#
# The file, one record a line, numbers in C notation with 17 significant digits:
#   input N v...         the samples of the test signal (whole numbers, as counts are)
#   case NAME KIND LOW HIGH ORDER RATE
#                        a filter: KIND lowpass, highpass, bandpass or bandstop as
#                        butter(ORDER, corners, KIND, fs=RATE, output='sos') makes it
#   sos b0 b1 b2 a0 a1 a2  one of its second-order sections, in SciPy's order
#   response F RE IM     its complex response at F Hz (sosfreqz)
#   impulse N v...       sosfilt of a unit impulse, from zero
#   causal N v...        sosfilt of the input, at rest at its first value (zi = sosfilt_zi * x[0])
#   zerophase N v...     sosfiltfilt of the input with padtype=None (each pass at rest at its
#                        first value)
#   zerophase-zero N v...  sosfilt forwards, then backwards, each from zero (ObsPy's
#                        zerophase=True)
import numpy as np
import scipy
from scipy import signal

N_INPUT = 300
N_IMPULSE = 160

CASES = [
    # name, kind, low, high, order, rate
    ("bp_1_5_order4", "bandpass", 1.0, 5.0, 4, 100.0),
    ("bp_wide_order3", "bandpass", 0.05, 15.0, 3, 40.0),
    ("bp_narrow_order8", "bandpass", 0.8, 1.2, 8, 20.0),
    ("bp_order2", "bandpass", 2.0, 8.0, 2, 50.0),
    ("bs_2_8_order4", "bandstop", 2.0, 8.0, 4, 50.0),
    ("bs_order5", "bandstop", 0.5, 3.0, 5, 20.0),
    ("lp_order4", "lowpass", 0.0, 5.0, 4, 100.0),
    ("hp_order3", "highpass", 2.0, 0.0, 3, 40.0),
]


def number(v):
    return "%.17g" % v


def series(name, values):
    return "%s %d %s" % (name, len(values), " ".join(number(v) for v in values))


def test_input():
    i = np.arange(N_INPUT)
    x = (
        1500.0
        + 400.0 * np.sin(2 * np.pi * 0.6 * i / 20.0)
        + 150.0 * np.sin(2 * np.pi * 3.0 * i / 20.0 + 0.4)
        + 60.0 * ((i * 7919) % 101 - 50) / 50.0
        + 2.0 * i
    )
    return np.round(x)


def main():
    x = test_input()
    print("# SciPy %s, NumPy %s; see make_butterworth_reference.py" % (scipy.__version__,
                                                                       np.__version__))
    print(series("input", x))
    impulse = np.zeros(N_IMPULSE)
    impulse[0] = 1.0
    for name, kind, low, high, order, rate in CASES:
        corners = [low, high] if kind in ("bandpass", "bandstop") else (high if kind == "lowpass"
                                                                         else low)
        sos = signal.butter(order, corners, kind, fs=rate, output="sos")
        print("case %s %s %s %s %d %s" % (name, kind, number(low), number(high), order,
                                          number(rate)))
        for row in sos:
            print("sos " + " ".join(number(v) for v in row))
        freqs = np.array([0.0, 0.01, 0.1, 0.5, 0.9, 1.0, 1.1, 2.0, 3.0, 5.0, 7.5, 8.0, 9.9,
                          12.0, 19.0, 30.0, 45.0]) * rate / 100.0
        freqs = np.append(freqs, [low, high, np.sqrt(low * high) if low > 0 else high / 2])
        _, h = signal.sosfreqz(sos, worN=freqs, fs=rate)
        for f, v in zip(freqs, h):
            print("response %s %s %s" % (number(f), number(v.real), number(v.imag)))
        print(series("impulse", signal.sosfilt(sos, impulse)))
        zi = signal.sosfilt_zi(sos)
        causal, _ = signal.sosfilt(sos, x, zi=zi * x[0])
        print(series("causal", causal))
        print(series("zerophase", signal.sosfiltfilt(sos, x, padtype=None)))
        forward = signal.sosfilt(sos, x)
        print(series("zerophase-zero", signal.sosfilt(sos, forward[::-1])[::-1]))


main()
