// The embedded pictures live in the "images" resource of this library (":/images/...").
