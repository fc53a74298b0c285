#!/usr/bin/env python3
"""Reference values of the accurate solution in 80-digit arithmetic, written as the table
tests/data/accurate_references.csv that tests/solutions/accurate_solution_test.cpp
checks. Regenerate with:  python3 tools/accuracy/accurate_references.py > tests/data/accurate_references.csv
and the grid of drawn runs with
  python3 tools/accuracy/accurate_references.py --grid 120 > tests/data/accurate_grid_references.csv
and the pits drawn with their points under and about the basin with
  python3 tools/accuracy/accurate_references.py --pits 200 > tests/data/accurate_pit_references.csv

The pit's mound is built as the written method builds it, from four rectangle
functions F(alpha, beta) = integral over 0..1 of erf(alpha/sqrt(tau)) erf(beta/sqrt(tau)) dtau,
each integrated in 80-digit arithmetic, and superposed (image, end of the period)
in that arithmetic; the well's drawdown from E1 in 80 digits. A stream's total
discharge for a well is the head integrated along the whole stream; for a pit the
integral along the stream is taken first in closed form (the width integrates to
2 W), then over time. Glover's stream depletion Q erfc(sqrt(d^2 Sy / (4 T t))) is
written beside a well's total as an independent check.
"""
import sys
from mpmath import mp, mpf, erf, erfc, e1, pi, quad, sqrt, inf, findroot, nstr

# 80 digits: far in a mound's tail its rectangle functions cancel to 1E-50 of
# the mound's scale, and the values stay good to 30 digits there.
mp.dps = 80
GALLON = mpf('192.5')


def rectangle(a, b):
    if a == 0 or b == 0:
        return mpf(0)
    # tau = sigma^2: F = integral over 0..1 of 2 sigma erf(a/sigma) erf(b/sigma) dsigma
    points = sorted({mpf(0), mpf(1)} | {min(abs(a), mpf(1)), min(abs(b), mpf(1))})
    return quad(lambda s: 2 * s * erf(a / s) * erf(b / s) if s > 0 else mpf(0), points)


def pit_mound(c, x, y, t):
    if t <= 0:
        return mpf(0)
    s = sqrt(4 * c['T'] * t / c['Sy'])
    a = c['L'] / 2
    b = c['W'] / 2
    total = (rectangle((a + x) / s, (b + y) / s) + rectangle((a + x) / s, (b - y) / s) +
             rectangle((a - x) / s, (b + y) / s) + rectangle((a - x) / s, (b - y) / s))
    return total / (4 * c['Sy']) * c['R'] * t


def well_drawdown(c, x, y, t):
    if t <= 0:
        return mpf(0)
    r2 = (c['L'] / 2 - x) ** 2 + (c['W'] / 2 - y) ** 2
    if r2 == 0:
        r2 = mpf('0.0625')
    u = r2 * c['Sy'] / (4 * c['T'] * t)
    return -c['Q'] * GALLON / (4 * pi * c['T']) * e1(u)


def response(c, x, y, t):
    return pit_mound(c, x, y, t) if c['kind'] == 'pit' else well_drawdown(c, x, y, t)


def superposed(c, x, y, xi, t, sign):
    h = response(c, x, y, t) + sign * response(c, xi, y, t)
    if t > c['Tend']:
        t2 = t - c['Tend']
        h -= response(c, x, y, t2) + sign * response(c, xi, y, t2)
    return h


def site_sign(c):
    return {'stream': -1, 'none': 0, 'boundary': 1}[c['site']]


def point_height(c, x, y, xi, t):
    h = superposed(c, x, y, xi, t, site_sign(c))
    return max(h, mpf(0)) if c['kind'] == 'pit' else min(h, mpf(0))


def stream_head(c, y, t):
    return point_height(c, c['D'] - 1, y, c['D'] + 1, t)


def stream_total(c, t):
    t0 = t - c['Tend'] if t > c['Tend'] else mpf(0)
    if c['kind'] == 'well':
        yw = c['W'] / 2
        return c['T'] * quad(lambda y: stream_head(c, y, t), [-inf, yw - 1000, yw, yw + 1000, inf])
    a = c['L'] / 2

    def along(x, s):
        sig = sqrt(4 * c['T'] * s / c['Sy'])
        return erf((a + x) / sig) + erf((a - x) / sig)

    def kernel(s):
        if s <= 0:
            return mpf(0)
        return (along(c['D'] - 1, s) - along(c['D'] + 1, s)) * 2 * c['W']

    return c['T'] * c['R'] / (4 * c['Sy']) * quad(kernel, [t0, (t0 + t) / 2, t])


def glover(c, t):
    d = c['D'] - c['L'] / 2
    return -c['Q'] * GALLON * erfc(sqrt(d * d * c['Sy'] / (4 * c['T'] * t)))


def surface_time(c):
    # Without a stream or boundary the crest is the centre, rising until periodEnd.
    latest = min(c['final'], c['Tend'])
    if pit_mound(c, 0, 0, latest) < c['depth']:
        return None
    return findroot(lambda t: pit_mound(c, 0, 0, t) - c['depth'], (latest / 4, latest), solver='anderson',
                    tol=mpf(10) ** -40)


def run(kind, site, **kw):
    base = dict(kind=kind, site=site, R=6, Q=500, T=10000, Sy='0.15', Tend=15, D=200, depth=25, final=45)
    if kind == 'pit':
        base.update(L=200, W=200)
    else:
        base.update(L=1, W=1)
    base.update(kw)
    return {k: (mpf(str(v)) if k not in ('kind', 'site') else v) for k, v in base.items()}


DEFAULT_PIT = run('pit', 'none')
ELONGATED = dict(R='7.07', T=248, Sy='0.0976', Tend=201, L='49.2', W=645)

CASES = [
    # name, run, quantity, x, y, xi, t
    ('pit centre', DEFAULT_PIT, 'height', 0, 0, 0, 15),
    ('pit 300 ft', DEFAULT_PIT, 'height', 300, 0, 0, 15),
    ('pit basin edge', DEFAULT_PIT, 'height', 100, 0, 0, 15),
    ('pit basin corner early', DEFAULT_PIT, 'height', 100, 100, 0, 1),
    ('pit just outside the edge, small time', DEFAULT_PIT, 'height', '100.5', 0, 0, '0.001'),
    ('pit centre, small time', DEFAULT_PIT, 'height', 0, 0, 0, '0.0001'),
    ('pit 1000 ft after 1 day', DEFAULT_PIT, 'height', 1000, 0, 0, 1),
    ('pit far out, small time', DEFAULT_PIT, 'height', 1500, 0, 0, '0.5'),
    ('pit centre, ten years', run('pit', 'none', Tend=3650), 'height', 0, 0, 0, 3650),
    ('pit long after the period', run('pit', 'none', Tend=15), 'height', 0, 0, 0, 3650),
    ('pit long after the period, far', run('pit', 'none', Tend=15), 'height', 2000, 1000, 0, 3650),
    ('elongated basin 1935 ft across', run('pit', 'none', **ELONGATED), 'height', 0, 1935, 0, '52.5'),
    ('elongated basin edge', run('pit', 'none', **ELONGATED), 'height', 0, '322.5', 0, '0.5'),
    ('elongated basin end', run('pit', 'none', **ELONGATED), 'height', '24.6', 100, 0, 3),
    ('wide basin off its end', run('pit', 'none', L=2000, W=10, T=500, Sy='0.05'), 'height', 1500, 30, 0, 5),
    ('pit stream centre', run('pit', 'stream'), 'height', 0, 0, 400, 15),
    ('pit stream towards it', run('pit', 'stream'), 'height', 100, 0, 300, 15),
    ('pit stream far side', run('pit', 'stream'), 'height', 100, 0, 500, 15),
    ('pit stream off the axis', run('pit', 'stream'), 'height', '86.6', 50, '313.4', 15),
    ('pit stream 1 ft off it', run('pit', 'stream'), 'height', 199, 50, 201, 15),
    ('pit stream after the period', run('pit', 'stream'), 'height', 100, 0, 300, 30),
    ('pit stream far off, under a short basin', run('pit', 'stream', R='6.23', T=7640, Sy='0.19', Tend=157, L='83.3',
                                                     W='39.1', D=1620), 'height', '-13.7334', '-28.1843', '3253.7334',
     '34.9'),
    ('pit stream far off, just beyond a short basin', run('pit', 'stream', R='0.161', T=6000, Sy='0.027',
                                                          Tend='22.7', L='19.4', W=129, D=3380), 'height',
     '-12.4651', '-14.4903', '6772.4651', '3.62'),
    ('pit boundary centre', run('pit', 'boundary'), 'height', 0, 0, 400, 15),
    ('pit boundary line', run('pit', 'boundary'), 'boundary_line', 200, 0, 200, 15),
    ('pit boundary long after the period', run('pit', 'boundary', Tend=10), 'height', 150, 300, 250, 1000),
    ('pit stream head', run('pit', 'stream'), 'head', 0, 0, 0, 15),
    ('pit stream head 1600 ft along', run('pit', 'stream'), 'head', 0, 1600, 0, 15),
    ('pit stream head, noise of the approximations', run('pit', 'stream', Tend=20), 'head', 0, 12800, 0, 45),
    ('pit stream head long after the period', run('pit', 'stream', Tend=20), 'head', 0, 400, 0, 2000),
    ('pit stream head far in the tail', run('pit', 'stream', R='14.4', T=112, Sy='0.28', Tend='1.25', L=146, W=672,
                                            D=230), 'head', 0, 0, 0, '0.246'),
    ('pit stream head far in the tail at 472 ft', run('pit', 'stream', R='0.206', T=206, Sy='0.14', Tend='5.04', L=72,
                                                      W=1310, D=472), 'head', 0, 0, 0, '0.511'),
    ('pit mound far in the tail', DEFAULT_PIT, 'height', 2500, 300, 0, 1),
    ('well centre', run('well', 'none'), 'height', 0, 0, 0, 15),
    ('well 100 ft', run('well', 'none'), 'height', 100, 0, 0, 15),
    ('well on the well', run('well', 'none'), 'height', '0.5', '0.5', 0, 15),
    ('well far, u near 37', run('well', 'none'), 'height', 12000, 0, 0, 15),
    ('well small time', run('well', 'none'), 'height', 100, 0, 0, '0.001'),
    ('well residual drawdown', run('well', 'none'), 'height', 0, 0, 0, 30),
    ('well long after the period', run('well', 'none'), 'height', 300, 0, 0, 3650),
    ('well stream centre', run('well', 'stream'), 'height', 0, 0, 400, 15),
    ('well stream far side', run('well', 'stream'), 'height', 100, 0, 500, 15),
    ('well boundary centre', run('well', 'boundary'), 'height', 0, 0, 400, 15),
    ('well stream after the period', run('well', 'stream'), 'height', 100, 0, 300, 30),
    ('well stream long after the period', run('well', 'stream'), 'height', 150, 40, 250, 3650),
    ('well boundary after the period', run('well', 'boundary'), 'height', 100, 0, 300, 30),
    ('well stream head', run('well', 'stream'), 'head', 0, 0, 0, 15),
    ('well stream head 6400 ft along', run('well', 'stream'), 'head', 0, 6400, 0, 15),
    ('well stream head long after the period', run('well', 'stream'), 'head', 0, 100, 0, 3650),
    ('well stream head, far stream, late', run('well', 'stream', D=5000, T=100000, Sy='0.01', Tend=3650), 'head', 0, 3000, 0, 3650),
    ('pit stream total', run('pit', 'stream'), 'total', 0, 0, 0, 15),
    ('pit stream total after the period', run('pit', 'stream', Tend=20), 'total', 0, 0, 0, 45),
    ('elongated basin stream total', run('pit', 'stream', D=500, **ELONGATED), 'total', 0, 0, 0, '52.5'),
    ('well stream total', run('well', 'stream'), 'total', 0, 0, 0, 15),
    ('well stream total, far stream', run('well', 'stream', D=1000, Tend=365), 'total', 0, 0, 0, 100),
    ('well stream total after the period', run('well', 'stream'), 'total', 0, 0, 0, 30),
    ('surface reached', run('pit', 'none', depth=10), 'surface', 0, 0, 0, 0),
    ('surface reached early', run('pit', 'none', depth=2, R=20), 'surface', 0, 0, 0, 0),
    ('surface not reached', run('pit', 'none', depth=12), 'surface', 0, 0, 0, 0),
]

FIELDS = ['name', 'source', 'site', 'quantity', 'rate', 'transmissivity', 'specific_yield', 'period_end',
          'length', 'width', 'site_distance', 'depth', 'final_time', 'x', 'y', 'xi', 't', 'value', 'glover']


def grid_cases(count, seed=20270104):
    """Runs drawn as an engineer would make them, with a fixed seed: rates,
    transmissivity and distances evenly in their logarithms, every site, a point
    on a profile line at -80 to 80 degrees out to twice the stream distance, and
    for a stream a head along it and the total."""
    import random
    rnd = random.Random(seed)

    def logu(lo, hi):
        return float(nstr(mpf(lo) * (mpf(hi) / lo) ** mpf(rnd.random()), 3))

    cases = []
    for k in range(count):
        kind = 'pit' if k % 2 == 0 else 'well'
        site = ('stream', 'none', 'boundary')[(k // 2) % 3]
        d = logu(50, 5000)
        tend = logu(1, 365)
        kw = dict(T=logu(100, 100000), Sy=nstr(mpf(0.01) + mpf(0.34) * rnd.random(), 2), D=d, Tend=tend)
        if kind == 'pit':
            length = logu(10, 2000)
            while length / 2 >= d:
                length /= 2
            kw.update(R=logu(0.1, 20), L=length, W=logu(10, 2000))
        else:
            kw.update(Q=logu(10, 5000))
        c = run(kind, site, **kw)
        t = logu(tend / 10, tend * 10)
        angle = (rnd.random() * 160 - 80) * 3.141592653589793 / 180
        dist = float(nstr(mpf(2 * d) * rnd.random(), 3))
        x = float(nstr(mpf(dist) * mp.cos(angle), 6))
        y = float(nstr(mpf(dist) * mp.sin(angle), 6))
        xi = 2 * d - x if x < d else 2 * d + x
        cases.append(('grid %d' % k, c, 'height', x, y, xi, t))
        if site == 'stream':
            cases.append(('grid %d head' % k, c, 'head', 0, float(nstr(mpf(4 * d) * rnd.random(), 3)), 0, t))
    return cases


def pit_cases(count, seed=777):
    """Pits drawn as grid_cases draws them, every site in turn, with the point
    mostly under or about the basin (within one and a half times its half length
    and width), where the kernels of a point and its image start apart; three in
    ten anywhere out to twice the stream distance."""
    import random
    rnd = random.Random(seed)

    def logu(lo, hi):
        return float(nstr(mpf(lo) * (mpf(hi) / lo) ** mpf(rnd.random()), 3))

    cases = []
    for k in range(count):
        site = ('stream', 'none', 'boundary')[k % 3]
        d = logu(50, 5000)
        tend = logu(1, 365)
        kw = dict(T=logu(100, 100000), Sy=nstr(mpf(0.01) + mpf(0.34) * rnd.random(), 2), D=d, Tend=tend)
        length = logu(10, 2000)
        while length / 2 >= d:
            length /= 2
        width = logu(10, 2000)
        kw.update(R=logu(0.1, 20), L=length, W=width)
        c = run('pit', site, **kw)
        t = logu(tend / 10, tend * 10)
        x = float(nstr(mpf(min(1.5 * length / 2, 2 * d)) * (2 * rnd.random() - 1), 6))
        y = float(nstr(mpf(1.5 * width / 2) * (2 * rnd.random() - 1), 6))
        if rnd.random() < 0.3:
            x = float(nstr(mpf(2 * d) * rnd.random(), 6))
        xi = 2 * d - x if x < d else 2 * d + x
        cases.append(('drawn pit %d' % k, c, 'height', x, y, xi, t))
    return cases


def main():
    out = sys.stdout
    global CASES
    if len(sys.argv) > 2 and sys.argv[1] == '--grid':
        CASES = grid_cases(int(sys.argv[2]))
    if len(sys.argv) > 2 and sys.argv[1] == '--pits':
        CASES = pit_cases(int(sys.argv[2]))
    out.write('# 80-digit references of the accurate solution; tools/accuracy/accurate_references.py writes this file.\n')
    out.write(','.join(FIELDS) + '\n')
    for name, c, quantity, x, y, xi, t in CASES:
        x, y, xi, t = (mpf(str(v)) for v in (x, y, xi, t))
        g = ''
        if quantity == 'height':
            v = point_height(c, x, y, xi, t)
        elif quantity == 'boundary_line':
            v = superposed(c, x, y, xi, t, 1)
        elif quantity == 'head':
            v = stream_head(c, y, t)
        elif quantity == 'total':
            v = stream_total(c, t)
            if c['kind'] == 'well' and t <= c['Tend']:
                g = nstr(glover(c, t), 20)
        else:
            v = surface_time(c)
        # A pit's value below 1E-70 of its mound's scale R t / Sy is what is left
        # of its rectangle functions' cancellation in 80 digits, noise: written
        # as 0, which the tests read as a rise below their reach.
        if c['kind'] == 'pit' and quantity != 'surface' and abs(v) < mpf(10) ** -70 * c['R'] * t / c['Sy']:
            v = mpf(0)
        value = 'none' if v is None else nstr(v, 20)
        rate = c['R'] if c['kind'] == 'pit' else c['Q']
        row = [name.replace(', ', '; '), c['kind'], c['site'], quantity] + [nstr(z, 20) for z in (
            rate, c['T'], c['Sy'], c['Tend'], c['L'], c['W'], c['D'], c['depth'], c['final'], x, y, xi, t)] + [value, g]
        out.write(','.join(str(z) for z in row) + '\n')
        out.flush()


if __name__ == '__main__':
    main()
