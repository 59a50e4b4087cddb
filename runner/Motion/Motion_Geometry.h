// Point and rectangle tests against rectangles, triangles and circles. Every coordinate is taken to
// single precision and every product and sum is rounded to single precision after each step.
#pragma once

// Inclusive; the corners are not put in order, so x1 > x2 contains nothing.
bool Motion_PointInRectangle(double px, double py, double x1, double y1, double x2, double y2);
// Barycentric: u >= 0, v >= 0 and u + v < 1 from corner 1 (the edge from corner 2 to 3 is outside).
bool Motion_PointInTriangle(double px, double py, double x1, double y1, double x2, double y2, double x3, double y3);
bool Motion_PointInCircle(double px, double py, double cx, double cy, double radius);

// The rectangle tests answer 0 (apart), 1 (the source wholly inside) or 2 (sharing a point).
int Motion_RectangleInRectangle(double sx1, double sy1, double sx2, double sy2, double dx1, double dy1, double dx2,
                                double dy2);
// Only the rectangle's corners are tested: a triangle wholly inside the rectangle gives 0.
int Motion_RectangleInTriangle(double sx1, double sy1, double sx2, double sy2, double x1, double y1, double x2,
                               double y2, double x3, double y3);
// The rectangle is taken as given (sx1 <= sx2 and sy1 <= sy2 expected).
int Motion_RectangleInCircle(double sx1, double sy1, double sx2, double sy2, double cx, double cy, double radius);
