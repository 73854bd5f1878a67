#pragma once
// Protein/fat/carbohydrate energy balance: amounts, energy shares (%) and the
// recommended shares (%).

struct TPFCRate {
    double TotalEne = 0; // kcal
    double Pro = 0;
    double ProRate = 0;
    double ProRecom = 0;
    double Lip = 0;
    double LipRate = 0;
    double LipRecom = 0;
    double Car = 0;
    double CarRate = 0;
    double CarRecom = 0;
};
